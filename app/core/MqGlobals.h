#pragma once
// The application's central objects for any code of the application. Each may be null:
// the application before its construction and after its destruction, the project while
// none is open, the active view and case while none exists. The application object and
// its main window themselves are the window layer's (MqGetApplication in MqApplication.h,
// MqGetMainWindow in MqMainWindow.h); the core reaches the application as
// MqApplicationCore and the window through the UI link.
class KxDataManager;
class MqApplicationCore;
class MqCommandHandler;
class MqDataManager;
class MqObjectClass;
class MqProject;
class MqSettings;
class MqUILink;
class MqUILinkWindow;
class MqView;
class MqViewCase;
class MqViewCaseManager;
class MqViewManager;

MqApplicationCore* MqGetApplicationCore();
MqProject* MqGetProject();
MqSettings* MqGetSettings();
MqDataManager* MqGetDataManager();
MqViewManager* MqGetViewManager();
MqViewCaseManager* MqGetFrameSetManager();
MqCommandHandler* MqGetCommandHandler();
MqUILink* MqGetUILink();
// The side of the UI link that shows things, installed by the window layer; null without
// one.
MqUILinkWindow* MqGetUILinkWindow();
MqView* MqGetActiveView();
MqViewCase* MqGetActiveViewCase();
// The project's class of that type; null without a project or such a class.
MqObjectClass* MqGetGlobalObjectClass(int type);
// The active case's class of that type; null without an active case or such a class.
MqObjectClass* MqGetViewCaseObjectClass(int type);
