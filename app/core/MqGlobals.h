#pragma once
// The application's central objects for any code of the application. Each may be null:
// the application before its construction and after its destruction, the project while
// none is open, the active view and case while none exists.
class KxDataManager;
class MqApplication;
class MqCommandHandler;
class MqDataManager;
class MqMainWindow;
class MqObjectClass;
class MqProject;
class MqSettings;
class MqUILink;
class MqView;
class MqViewCase;
class MqViewCaseManager;
class MqViewManager;

MqApplication* MqGetApplication();
// Null until the entry function made the main window the application's main widget.
MqMainWindow* MqGetMainWindow();
MqProject* MqGetProject();
MqSettings* MqGetSettings();
MqDataManager* MqGetDataManager();
MqViewManager* MqGetViewManager();
MqViewCaseManager* MqGetFrameSetManager();
MqCommandHandler* MqGetCommandHandler();
MqUILink* MqGetUILink();
MqView* MqGetActiveView();
MqViewCase* MqGetActiveViewCase();
// The project's class of that type; null without a project or such a class.
MqObjectClass* MqGetGlobalObjectClass(int type);
// The active case's class of that type; null without an active case or such a class.
MqObjectClass* MqGetViewCaseObjectClass(int type);
