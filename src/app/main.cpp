#include "app/App.h"

#include <cstdlib>

int main(int argc, char *argv[])
{
    // Qt 6 is high-DPI aware by default. Dark mode is the platform's own everywhere but on
    // Windows, where Qt switches its full support on only when asked.
#ifdef Q_OS_WIN
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "windows:darkmode=2");
#endif
    App app(argc, argv);
    // Qt's X11 platform ends the process with exit() when the display goes away, and the
    // closing never runs: its save is made on the way out instead.
    std::atexit([] { App::SaveOnExit(); });
    return app.exec();
}
