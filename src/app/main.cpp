#include "app/App.h"

int main(int argc, char *argv[])
{
    // Qt 6 is high-DPI aware by default. Dark mode is the platform's own everywhere but on
    // Windows, where Qt switches its full support on only when asked.
#ifdef Q_OS_WIN
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "windows:darkmode=2");
#endif
    App app(argc, argv);
    return app.exec();
}
