#pragma once

#include "reports/HTTPFormClient.h"

#include <QString>
#include <QStringList>

// Where problem reports go. Starts from the build configuration
// (VANDREL_REPORT_URL, VANDREL_REPORT_RECIPIENT); tests point it elsewhere.
struct ReportEndpoint
{
    QString Url;
    QString Recipient;
    // The post gives up after this long without any progress of the exchange.
    double TimeoutSeconds = 30;
};
ReportEndpoint &ReportSettings();
// The endpoint of this build's configuration.
ReportEndpoint DefaultReportSettings();

inline constexpr char ReportContentType[] = "application/x-www-form-urlencoded; charset=UTF-8";

// LF + environment header + LF + LF + text + LF.
QString ReportBody(const QString &text);
// The five fields of a report, in their order.
FormDictionary ReportForm(const QString &text, const QString &subject, const QString &email);
// The user's address from the preferences, or empty text (and a warning) when
// it cannot be read.
QString ReportEmailAddress();

// Joins the lines with LF and posts them as one report.
void PostStringArrayReport(const QStringList &lines, const QString &subject);
// Builds and posts one report; returns when the post has ended.
void PostExceptionReport(const QString &text, const QString &subject);
