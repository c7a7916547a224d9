#pragma once

#include "window/AnchorLayout.h"

#include <QSize>
#include <array>

// The fixed layout of every console window: its controls in creation order, each placed in
// pixels from the top left corner of the window's content whatever its container.
namespace MainWindowLayout {

inline constexpr QSize kContentSize{1024, 500};
inline constexpr QSize kMinimumSize{640, 500};
inline constexpr QSize kMaximumSize{32000, 32000};
inline constexpr const char *kTitle = "Vandrel Remote Control";

enum class Container {
    Window,    // the content area itself
    Console,   // page 0 of PanelPages
    Results,   // page 1
    WiFi,      // page 2
    WiFiGroup, // the group box GBWiFiNetwork on page 2
    None,      // not a visible control (link, timers)
    Toolbar,   // above the content area
};

struct Control
{
    const char *name;
    Container container;
    int left, top, width, height;
    Anchors anchors;
    const char *caption; // nullptr: the control has none
    int tab;             // place in its container's focus order; -1: none
};

inline constexpr Anchors TR = Anchor::Top | Anchor::Right;
inline constexpr Anchors LT = Anchor::Left | Anchor::Top;
inline constexpr Anchors RB = Anchor::Right | Anchor::Bottom;
inline constexpr Anchors LB = Anchor::Left | Anchor::Bottom;
inline constexpr Anchors LTB = Anchor::Left | Anchor::Top | Anchor::Bottom;
inline constexpr Anchors LTRB = Anchor::Left | Anchor::Top | Anchor::Right | Anchor::Bottom;

inline constexpr const char *kLabel1Text = "Under Construction\r\n\r\nWiFi Configuration Page";
inline constexpr const char *kLabel2Text =
    "WiFi is needed to automatically set the clock and also to update the Vandrel software on "
    "the Arduino GIGA board. Otherwise all other Vandrel features should work normally without "
    "WiFi.\r\n\r\n"
    "If you would like to use WiFi please enter your WiFi network info below. You can add "
    "several networks and Vandrel will join the strongest one that's in range when it starts "
    "up. It does not currently switch networks except when it starts up.\r\n\r\n"
    "Currently you can only add WiFi networks. Still to come will be ways to view, edit and "
    "delete them. ";

using C = Container;
inline constexpr std::array<Control, 39> kControls{{
    {"CommandMgr", C::None, 0, 0, 0, 0, {}, nullptr, -1},
    {"PBConnect", C::Window, 902, 52, 100, 20, TR, "Connect", 1},
    {"DevicesPopup", C::Window, 887, 20, 130, 20, TR, "Choose Serial Port", 0},
    {"PBDisconnect", C::Window, 902, 84, 100, 20, TR, "Disconnect", 3},
    {"LinkStatusTimer", C::None, 0, 0, 0, 0, {}, nullptr, -1},
    {"PBPageOptoSensor", C::Window, 902, 222, 100, 20, TR, "OptoPower", 8},
    {"PBPagePulseRoller", C::Window, 902, 190, 100, 20, TR, "Pulse Roller", 7},
    {"PBPageShowCaptureGraph", C::Window, 952, 318, 50, 20, TR, "Graph", 13},
    {"PBPageShowCaptureData", C::Window, 902, 318, 45, 20, TR, "Data", 12},
    {"PBPageCapture", C::Window, 902, 286, 100, 20, TR, "Capture", 11},
    {"PBRestart", C::Window, 902, 442, 100, 20, TR, "Restart", 18},
    {"PBPageStatus", C::Window, 902, 158, 100, 20, TR, "Status", 6},
    {"DTRJewel", C::Window, 915, 116, 30, 30, TR, "DTR", 4},
    {"RTSJewel", C::Window, 957, 116, 30, 30, TR, "RTS", 5},
    {"Separator2", C::Window, 915, 350, 80, 20, TR, nullptr, 14},
    {"PBOptoMinus", C::Window, 952, 254, 50, 20, TR, "-", 10},
    {"PBOptoPlus", C::Window, 902, 254, 45, 20, TR, "+", 9},
    {"PBSaveScreen", C::Window, 902, 378, 100, 20, TR, "Save Screen", 16},
    {"PBDoOTA", C::Window, 902, 410, 100, 20, TR, "OTA Update", 17},
    {"PanelPages", C::Window, 20, 20, 855, 480, LTRB, nullptr, 2},
    {"GBWiFiNetwork", C::WiFi, 48, 331, 348, 149, LT, "Add a new WiFi network and password", 10},
    {"PBAddWiFiNetwork", C::WiFiGroup, 283, 440, 80, 20, LT, "Add", 0},
    {"labSSID", C::WiFiGroup, 68, 367, 100, 20, LT, "WiFi Network", 1},
    {"labPassword", C::WiFiGroup, 68, 399, 100, 20, LT, "WiFi Password", 2},
    {"MessageArea", C::Console, 20, 20, 855, 428, LTRB, "", 0},
    {"PBClearConsole", C::Console, 795, 460, 80, 20, RB, "Clear", 1},
    {"SpeedsGraph", C::Results, 392, 20, 483, 428, LTRB, nullptr, 0},
    {"Label1", C::WiFi, 40, 20, 389, 68, LT, kLabel1Text, 0},
    {"Label2", C::WiFi, 40, 100, 389, 219, LT, kLabel2Text, 1},
    {"tfPassword", C::WiFi, 179, 403, 193, 22, LT, "", 3},
    {"tfSSID", C::WiFi, 179, 368, 193, 22, LT, "", 6},
    {"SpeedsListbox", C::Results, 20, 20, 360, 428, LTB, nullptr, 1},
    {"PBSaveAsCSV", C::Results, 49, 460, 120, 20, LB, "Save to CSV", 2},
    {"CBIntervalSpeed", C::Results, 339, 460, 120, 20, RB, "Interval Speed", 3},
    {"CBIntervalAccel", C::Results, 471, 460, 120, 20, RB, "Interval Accel", 4},
    {"CBOverallAccel", C::Results, 735, 460, 120, 20, RB, "Overall Accel", 5},
    {"CBOverallSpeed", C::Results, 603, 460, 120, 20, RB, "Overall Speed", 6},
    {"Toolbar11", C::Toolbar, 0, 0, 0, 0, {}, nullptr, -1},
    {"ReconnectDelay", C::None, 0, 0, 0, 0, {}, nullptr, -1},
}};

// Where one series box stands along the row under the chart, in the area's coordinates.
struct BoxSpan
{
    int left;
    int width;
    friend bool operator==(const BoxSpan &, const BoxSpan &) = default;
};

// What the series boxes' row has to go by; the boxes counted left to right Interval Speed,
// Interval Accel, Overall Speed, Overall Accel.
struct SeriesBoxRow
{
    int chartLeft = 0;
    int chartWidth = 0;
    int boxWidth = 0;              // the layout's width of every box
    std::array<int, 4> needed{};   // the width each box needs to show its whole text
    int roomLeft = 0;              // the leftmost a box may start: past "Save to CSV"
    int roomRight = 0;             // the first pixel no box may reach: the window's edge
    int minGap = 0;                // the least space between two boxes
};

// The boxes spread evenly under the chart at the layout's width: one gap before the first
// box and one between each pair, the gap truncated toward zero. A chart narrower than four
// such boxes would give a negative gap and boxes drawn over each other; then each box takes
// the width its text needs, spread evenly under the chart if they fit there at least
// `minGap` apart, else `minGap` apart ending where the spread would end, started further
// left as far as `roomLeft`, then reaching further right as far as `roomRight`, and only if
// even that is too short the widest are cut to one width so that the row fits.
std::array<BoxSpan, 4> SpreadCheckBoxes(const SeriesBoxRow &row);

// The entry of a control by name; the program's own table, so a missing name is a fault.
const Control &ControlNamed(const char *name);

} // namespace MainWindowLayout
