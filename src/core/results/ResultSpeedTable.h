#pragma once

#include <QVector>
#include <memory>

// One capture as parallel series; index i of every series is sample i.
// Filled once by the decoder, then shared read-only.
class ResultSpeedTableClass
{
public:
    QVector<double> CaptureTimes;
    QVector<double> OpticalPins;
    QVector<double> TimeDeltas;
    QVector<double> IntervalSpeeds;
    QVector<double> IntervalSpeedDeltas;
    QVector<double> OverallSpeeds;
    QVector<double> IntervalAccelerations;
    QVector<double> OverallAccelerations;
};

using ResultSpeedTablePtr = std::shared_ptr<const ResultSpeedTableClass>;
