#pragma once
// The program-wide pointers to the application's objects and to the modeless
// windows, and the visible flags that other windows read. Each pointer is null
// until its owner sets it: the constructors for the application, document, frame
// and view; the view's one-time set-up for the modeless windows.
class CMivuApp;
class CMivuDoc;
class CMainFrame;
class CMivuView;
class CImageWnd;
class CSelFolderDlg;
class CUsrFolderDlg;
class CZoomBar;
class CRegionDlg;
class CAutoLoadDlg;
class CSettingDlg;
class CHelpDlg;

extern CMivuApp* g_app;
extern CMivuDoc* g_doc;
extern CMainFrame* g_main_frame;
extern CMivuView* g_view;

extern CImageWnd* g_image_wnd;
extern CSelFolderDlg* g_sel_folder_dlg;
extern CUsrFolderDlg* g_usr_folder_dlg;
extern CZoomBar* g_zoom_bar;
extern CRegionDlg* g_region_dlg;
extern CAutoLoadDlg* g_auto_load_dlg;
extern CSettingDlg* g_setting_dlg;
extern CHelpDlg* g_help_dlg;

// 1 while the window is shown; each window keeps its own flag up to date.
extern int g_image_shown;
extern int g_sel_folder_shown;
extern int g_usr_folder_shown;
extern int g_zoom_bar_shown;
extern int g_region_shown;
extern int g_auto_load_shown;
extern int g_setting_shown;
extern int g_help_shown;
