#include "thumbs/exif_facts.h"

#include <cstdio>
#include <cstring>

#include "platform/cfile.h"
#include "thumbs/tiff_reader.h"

namespace {

enum Tag : std::uint16_t {
  kMake = 0x010F,
  kModel = 0x0110,
  kDateTime = 0x0132,
  kExifDirectory = 0x8769,
  kExposureTime = 0x829A,
  kFNumber = 0x829D,
  kIsoSpeed = 0x8827,
  kDateTimeOriginal = 0x9003,
  kFocalLength = 0x920A,
  kPixelXDimension = 0xA002,
  kPixelYDimension = 0xA003,
  kLensModel = 0xA434,
};

enum Type : std::uint16_t { kAscii = 2, kShort = 3, kLong = 4, kRational = 5 };

constexpr std::size_t kMaxText = 64;
// A camera's strings are short; a directory longer than this is damaged.
constexpr std::size_t kMaxEntries = 512;

class DirectoryReader {
 public:
  explicit DirectoryReader(const TiffReader& tiff) : tiff_(tiff) {}

  // Calls visit(tag, entry offset) for each entry of the directory at offset.
  template <typename Visit>
  void ForEachEntry(std::size_t offset, Visit visit) const {
    if (!tiff_.Has(offset, 2)) return;
    const std::size_t count = tiff_.U16(offset);
    for (std::size_t i = 0; i < count && i < kMaxEntries; ++i) {
      const std::size_t entry = offset + 2 + i * TiffReader::kDirectoryEntrySize;
      if (!tiff_.Has(entry, TiffReader::kDirectoryEntrySize)) return;
      visit(tiff_.U16(entry), entry);
    }
  }

  std::string Text(std::size_t entry) const {
    if (tiff_.U16(entry + 2) != kAscii) return std::string();
    const std::size_t count = tiff_.U32(entry + 4);
    // Four bytes or fewer sit in the value field itself.
    const std::size_t at = count <= 4 ? entry + 8 : tiff_.U32(entry + 8);
    if (count == 0 || !tiff_.Has(at, count)) return std::string();
    std::string text;
    const unsigned char* bytes = tiff_.At(at);
    for (std::size_t i = 0; i < count && text.size() < kMaxText; ++i) {
      const unsigned char c = bytes[i];
      if (c == 0) break;
      // Only printable ASCII: the text goes into Shift-JIS strings unchecked.
      text += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }

  // A SHORT or LONG count of one.
  std::uint32_t Number(std::size_t entry) const {
    if (tiff_.U32(entry + 4) != 1) return 0;
    switch (tiff_.U16(entry + 2)) {
      case kShort: return tiff_.U16(entry + 8);
      case kLong: return tiff_.U32(entry + 8);
      default: return 0;
    }
  }

  ExifRational Rational(std::size_t entry) const {
    if (tiff_.U16(entry + 2) != kRational || tiff_.U32(entry + 4) != 1) return {};
    const std::size_t at = tiff_.U32(entry + 8);
    if (!tiff_.Has(at, 8)) return {};
    return {tiff_.U32(at), tiff_.U32(at + 4)};
  }

  std::size_t Offset(std::size_t entry) const {
    const std::uint16_t type = tiff_.U16(entry + 2);
    return type == kLong || type == 13 /* IFD */ ? tiff_.U32(entry + 8) : 0;
  }

 private:
  const TiffReader& tiff_;
};

// A rational as a short decimal: "5.6", "50", "0.3".
std::string Decimal(const ExifRational& value) {
  char text[32];
  const double number = static_cast<double>(value.numerator) / value.denominator;
  std::snprintf(text, sizeof text, "%.1f", number);
  std::string result = text;
  if (result.size() > 2 && result.compare(result.size() - 2, 2, ".0") == 0) result.resize(result.size() - 2);
  return result;
}

std::string ExposureText(const ExifRational& value) {
  if (value.numerator == 0) return std::string();
  char text[48];
  // Below a quarter of a second as a camera shows it, 1/250; longer in seconds.
  if (value.numerator * 4ull < value.denominator) {
    // 10/2500 reduced to 1/250.
    const double denominator = static_cast<double>(value.denominator) / value.numerator;
    std::snprintf(text, sizeof text, "1/%.0f秒", denominator);
  } else {
    std::snprintf(text, sizeof text, "%s秒", Decimal(value).c_str());
  }
  return text;
}

void Join(std::string* line, const std::string& part) {
  if (part.empty()) return;
  if (!line->empty()) *line += "  ";
  *line += part;
}

}  // namespace

bool ExifFacts::empty() const {
  return taken.empty() && maker.empty() && model.empty() && lens.empty() && !exposure_time.present() &&
         !f_number.present() && !focal_length.present() && iso == 0 && pixel_width == 0 && pixel_height == 0;
}

ExifFacts ReadExifFacts(const unsigned char* segment, std::size_t length) {
  ExifFacts facts;
  TiffReader tiff(nullptr, 0, false);
  if (!TiffReader::FromSegment(segment, length, &tiff)) return facts;
  const DirectoryReader reader(tiff);
  std::size_t exif_directory = 0;
  std::string date_time;
  reader.ForEachEntry(tiff.FirstDirectory(), [&](std::uint16_t tag, std::size_t entry) {
    switch (tag) {
      case kMake: facts.maker = reader.Text(entry); break;
      case kModel: facts.model = reader.Text(entry); break;
      case kDateTime: date_time = reader.Text(entry); break;
      case kExifDirectory: exif_directory = reader.Offset(entry); break;
      default: break;
    }
  });
  // The first directory is at 8 at the earliest; 0 means none.
  if (exif_directory != 0) {
    reader.ForEachEntry(exif_directory, [&](std::uint16_t tag, std::size_t entry) {
      switch (tag) {
        case kExposureTime: facts.exposure_time = reader.Rational(entry); break;
        case kFNumber: facts.f_number = reader.Rational(entry); break;
        case kIsoSpeed: facts.iso = reader.Number(entry); break;
        case kDateTimeOriginal: facts.taken = reader.Text(entry); break;
        case kFocalLength: facts.focal_length = reader.Rational(entry); break;
        case kPixelXDimension: facts.pixel_width = reader.Number(entry); break;
        case kPixelYDimension: facts.pixel_height = reader.Number(entry); break;
        case kLensModel: facts.lens = reader.Text(entry); break;
        default: break;
      }
    });
  }
  if (TakenText(facts.taken).empty()) facts.taken = TakenText(date_time).empty() ? std::string() : date_time;
  return facts;
}

namespace {

enum class SegmentSearch { kFound, kNone, kCut };

// Walks the segments before the frame to the first EXIF APP1 segment. kCut: the
// walk ran past the bytes given, so more of the file could still hold one (the
// segment found may be cut too: its body is what lies within the bytes).
SegmentSearch FindExifSegment(const unsigned char* data, std::size_t length, std::size_t* body,
                              std::size_t* body_length) {
  if (length < 2) return SegmentSearch::kCut;
  if (data[0] != 0xFF || data[1] != 0xD8) return SegmentSearch::kNone;
  std::size_t at = 2;
  for (;;) {
    if (at + 4 > length) return SegmentSearch::kCut;
    if (data[at] != 0xFF) return SegmentSearch::kNone;
    const unsigned char marker = data[at + 1];
    if (marker == 0xFF) {  // fill bytes before a marker
      ++at;
      continue;
    }
    // The frame or the scan begins: no EXIF block comes after.
    if ((marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) ||
        marker == 0xDA || marker == 0xD9)
      return SegmentSearch::kNone;
    const std::size_t segment_length = static_cast<std::size_t>(data[at + 2]) << 8 | data[at + 3];
    if (segment_length < 2) return SegmentSearch::kNone;
    const std::size_t start = at + 4, end = at + 2 + segment_length;
    if (marker == 0xE1 && length - start >= 6 && std::memcmp(data + start, "Exif\0\0", 6) == 0) {
      *body = start;
      *body_length = (end <= length ? end : length) - start;
      return end <= length ? SegmentSearch::kFound : SegmentSearch::kCut;
    }
    at = end;
  }
}

}  // namespace

ExifFacts ReadExifFactsOfJpeg(const unsigned char* data, std::size_t length) {
  if (length > kExifReadLimit) length = kExifReadLimit;
  std::size_t body = 0, body_length = 0;
  const SegmentSearch search = FindExifSegment(data, length, &body, &body_length);
  // A cut segment still gives what lies within the bytes read.
  if (search == SegmentSearch::kNone || body_length == 0) return {};
  return ReadExifFacts(data + body, body_length);
}

ExifFacts ReadExifFactsOfFile(const char* path) {
  // Most EXIF blocks fit in the first few kilobytes: read those, and up to the
  // limit only when the segments go on beyond them.
  constexpr std::size_t kFirstRead = 8 * 1024;
  win::CFile file;
  if (!file.Open(path, win::CFile::modeRead)) return {};
  std::vector<unsigned char> head(kExifReadLimit);
  std::size_t length = 0;
  auto read_up_to = [&](std::size_t wanted) {
    while (length < wanted) {
      const win::UINT read = file.Read(head.data() + length, static_cast<win::UINT>(wanted - length));
      if (read == 0) return;
      length += read;
    }
  };
  read_up_to(kFirstRead);
  std::size_t body = 0, body_length = 0;
  if (length == kFirstRead && FindExifSegment(head.data(), length, &body, &body_length) == SegmentSearch::kCut)
    read_up_to(kExifReadLimit);
  return ReadExifFactsOfJpeg(head.data(), length);
}

std::string TakenText(const std::string& taken) {
  int year, month, day, hour, minute, second;
  char tail;
  if (std::sscanf(taken.c_str(), "%4d:%2d:%2d %2d:%2d:%2d%c", &year, &month, &day, &hour, &minute, &second, &tail) !=
      6)
    return std::string();
  // Cameras without a set clock write zeros or blanks.
  if (year < 1900 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60 ||
      hour < 0 || minute < 0 || second < 0)
    return std::string();
  char text[80];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
  return text;
}

std::vector<std::string> ExifFactLines(const ExifFacts& facts) {
  if (facts.empty()) return {"撮影情報（EXIF）はありません"};
  std::vector<std::string> lines;
  std::string first;
  if (!facts.taken.empty()) first = "撮影：" + TakenText(facts.taken);
  std::string camera = facts.maker;
  // Many makers repeat their name at the start of the model.
  if (!facts.model.empty()) {
    if (camera.empty() || facts.model.compare(0, camera.size(), camera) == 0) {
      camera = facts.model;
    } else {
      camera += " " + facts.model;
    }
  }
  Join(&first, camera);
  if (!first.empty()) lines.push_back(first);
  std::string second;
  if (!facts.lens.empty()) second = "ﾚﾝｽﾞ：" + facts.lens;
  if (facts.focal_length.present()) Join(&second, Decimal(facts.focal_length) + "mm");
  if (!second.empty()) lines.push_back(second);
  std::string third;
  if (facts.exposure_time.present()) Join(&third, ExposureText(facts.exposure_time));
  if (facts.f_number.present()) Join(&third, "F" + Decimal(facts.f_number));
  if (facts.iso != 0) Join(&third, "ISO " + std::to_string(facts.iso));
  if (facts.pixel_width != 0 && facts.pixel_height != 0)
    Join(&third, std::to_string(facts.pixel_width) + "x" + std::to_string(facts.pixel_height));
  if (!third.empty()) lines.push_back(third);
  return lines;
}
