#include "device/LineFramer.h"

#include <exception>

namespace {
constexpr QStringView kDatasetMarker = u"<VDM_JSON";
}

LineFramer::LineFramer(LineHandler consoleLine, DatasetHandler datasetText)
    : mConsoleLine(std::move(consoleLine)), mDatasetText(std::move(datasetText))
{
}

bool LineFramer::IsDatasetLine(QStringView line)
{
    return line.size() > kDatasetMarker.size() && line.startsWith(kDatasetMarker, Qt::CaseInsensitive);
}

QStringView LineFramer::DatasetText(QStringView line)
{
    const qsizetype close = line.indexOf(u'>');
    return close < 0 ? line : line.sliced(close + 1);
}

// whole: the line as a string of its own when there is one, so that a console
// line is not copied again.
void LineFramer::HandleLine(QStringView line, const QString *whole)
{
    if (IsDatasetLine(line))
        mDatasetText(DatasetText(line));
    else
        mConsoleLine(whole ? *whole : line.toString());
}

void LineFramer::Receive(QStringView text)
{
    std::exception_ptr firstError;
    qsizetype start = 0;
    for (qsizetype feed = text.indexOf(u'\n'); feed >= 0; feed = text.indexOf(u'\n', start)) {
        const QStringView piece = text.sliced(start, feed - start);
        start = feed + 1;
        try {
            if (mBuffer.isEmpty()) {
                // The whole line is in this read: handed on straight from it.
                HandleLine(piece, nullptr);
            } else {
                // Taken out of the buffer first, so that a long line's memory is
                // released as soon as it has been handled.
                QString line = std::move(mBuffer);
                mBuffer = QString();
                line.append(piece);
                HandleLine(line, &line);
            }
        } catch (...) {
            if (!firstError)
                firstError = std::current_exception();
        }
    }
    mBuffer.append(text.sliced(start));
    if (firstError)
        std::rethrow_exception(firstError);
}
