#pragma once
// The order of a folder by when its pictures were taken: "SETTINGS" /
// "SORT_ORDER" 1.
#include <ctime>
#include <string>

#include "folder/folder_table.h"

// "SETTINGS" / "SORT_ORDER": 1 orders a folder by date taken, anything else by name.
bool SortByDateTaken();

// The moment a stored date taken ("YYYY:MM:DD HH:MM:SS", the camera's local
// time) stands for; -1 for no date.
std::time_t TakenTime(const std::string& taken);

// Fills the entry's date taken once: from what this run read of the same file
// before (its name, size and time unchanged), else from the file's first bytes.
void ReadDateTaken(const FolderTable& table, ImageEntry& entry);

// Forgets what this run read (for the benchmark of a first opening).
void ForgetDatesTaken();

// Reads the date taken of every entry that has not been read yet (the first
// bytes of its file, once), then orders entries 0 … count − 1 by it; a picture
// without one by its modification time; equal times keep the order they had
// (the name order of a folder just listed).
void OrderByDateTaken(FolderTable& table);
