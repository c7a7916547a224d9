#include "device/LineFramer.h"

#include <exception>

namespace {
constexpr QStringView kDatasetMarker = u"<VDM_JSON";
}

LineFramer::LineFramer(LineHandler consoleLine, LineHandler datasetText)
    : mConsoleLine(std::move(consoleLine)), mDatasetText(std::move(datasetText))
{
}

bool LineFramer::IsDatasetLine(QStringView line)
{
    return line.size() > kDatasetMarker.size() && line.startsWith(kDatasetMarker, Qt::CaseInsensitive);
}

QString LineFramer::DatasetText(const QString &line)
{
    const qsizetype close = line.indexOf(u'>');
    return close < 0 ? line : line.mid(close + 1);
}

void LineFramer::HandleLine(const QString &line)
{
    if (IsDatasetLine(line))
        mDatasetText(DatasetText(line));
    else
        mConsoleLine(line);
}

void LineFramer::Receive(QStringView text)
{
    std::exception_ptr firstError;
    qsizetype start = 0;
    for (qsizetype feed = text.indexOf(u'\n'); feed >= 0; feed = text.indexOf(u'\n', start)) {
        QString line;
        if (mBuffer.isEmpty()) {
            line = text.mid(start, feed - start).toString();
        } else {
            line = std::move(mBuffer);
            mBuffer = QString();
            line.append(text.mid(start, feed - start));
        }
        start = feed + 1;
        try {
            HandleLine(line);
        } catch (...) {
            if (!firstError)
                firstError = std::current_exception();
        }
    }
    mBuffer.append(text.mid(start));
    if (firstError)
        std::rethrow_exception(firstError);
}
