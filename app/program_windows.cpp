/*
 * Holds the single definition of each program-wide window pointer and visible flag. Their constant
 * initial values are in place before any constructor runs, so a pointer set by an early
 * constructor is not reset.
 */
#include "app/program_windows.h"

CMivuApp* g_app = nullptr;
CMivuDoc* g_doc = nullptr;
CMainFrame* g_main_frame = nullptr;
CMivuView* g_view = nullptr;

CImageWnd* g_image_wnd = nullptr;
CSelFolderDlg* g_sel_folder_dlg = nullptr;
CUsrFolderDlg* g_usr_folder_dlg = nullptr;
CZoomBar* g_zoom_bar = nullptr;
CRegionDlg* g_region_dlg = nullptr;
CAutoLoadDlg* g_auto_load_dlg = nullptr;
CSettingDlg* g_setting_dlg = nullptr;
CHelpDlg* g_help_dlg = nullptr;

int g_image_shown = 0;
int g_sel_folder_shown = 0;
int g_usr_folder_shown = 0;
int g_zoom_bar_shown = 0;
int g_region_shown = 0;
int g_auto_load_shown = 0;
int g_setting_shown = 0;
int g_help_shown = 0;
