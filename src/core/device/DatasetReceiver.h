#pragma once

#include <QString>

// Takes the JSON text of every dataset line a device link receives (the text
// after the line's first ">"). Implemented by CaptureResultsController; the
// device link calls it on the GUI thread, once per line, in arrival order.
class DatasetReceiver
{
public:
    virtual ~DatasetReceiver() = default;
    // Throws VandrelError when the text is not a dataset the program can
    // decode; whatever the window shows then stays as it was.
    virtual void HandleJSONText(const QString &jsonText) = 0;
};
