#pragma once

#include <QtGlobal>

// Command words of the device protocol; each travels as its decimal text.
enum class VD_Commands : qint64 {
    CmdShowPage = 2,
    CmdSetKVP = 3,
    CmdRestart = 4,
    CmdAddWiFiNetwork = 5,
    CmdDoOTA = 6,
    CmdSaveScreen = 7,
    CmdAdjustOptoThreshold = 8,
    CmdRestoreDefaults = 9,
};

// The device's pages, the parameter of ShowPage.
enum class VD_Pages : qint64 {
    PagePulseRoller = 0,
    PageOptoSensor = 1,
    PageCapture = 2,
    PageShowCaptureData = 3,
    PageShowCaptureGraph = 4,
    PagePulseRollerAlt = 5,
    PageStatus = 6,
};

// Key numbers for SetKVP. The console sets no keys, so none are named; a
// caller that needs one writes static_cast<VD_KVPs>(number).
enum class VD_KVPs : qint64 {};
