#pragma once

#include "results/ResultSpeedTable.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Decoding of one dataset line's JSON text, touching nothing but its result.
//
// A capture ("DatasetType" "ResultSpeedTable", any letter case) becomes a
// finished table: the six received series plus both accelerations. A dataset
// of any other type gives no table. Everything else throws VandrelError:
//   JSONError     the text is not JSON (strict RFC 8259), holds a number
//                 beyond the range of a double, or is not a JSON object
//   KeyNotFound   "DatasetType" or one of the six arrays is missing
//   TypeMismatch  "DatasetType" is not text, an array member is neither an
//                 array nor null, or an array holds a non-number
//   OutOfBounds   CaptureTime, IntervalSpeed or OverallSpeed has fewer than two
//                 entries, IntervalSpeed or OverallSpeed is shorter than
//                 CaptureTime, or IntervalSpeed is longer than CaptureTime
// so a table that comes back is always safe to list, chart and save. Numbers
// become the nearest double, underflow to zero included. The parse reads the
// arrays straight into the table's series and keeps nothing else.
struct CaptureDecodeResult
{
    ResultSpeedTablePtr table; // null: a dataset of another type

    bool isCapture() const { return table != nullptr; }
};

CaptureDecodeResult DecodeCaptureDataset(QStringView jsonText);
inline CaptureDecodeResult DecodeCaptureDataset(const QString &jsonText)
{
    return DecodeCaptureDataset(QStringView(jsonText));
}
CaptureDecodeResult DecodeCaptureDataset(QByteArrayView utf8Json);
inline CaptureDecodeResult DecodeCaptureDataset(const QByteArray &utf8Json)
{
    return DecodeCaptureDataset(QByteArrayView(utf8Json));
}
// Takes the array over and decodes in it, without a copy of the text.
CaptureDecodeResult DecodeCaptureDataset(QByteArray &&utf8Json);

// Fills IntervalAccelerations and OverallAccelerations from CaptureTimes,
// IntervalSpeeds and OverallSpeeds. Differences of capture times are scaled by
// multiplying with 1e-7; a quotient that is infinite or not a number becomes 0.
// Throws VandrelError OutOfBounds when a speed series is too short to read.
void DeriveAccelerations(ResultSpeedTableClass &table);
