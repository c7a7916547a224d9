#pragma once

// Fakes of the capture-results page's interfaces. Every call is appended to a
// shared log, so a test can check the order in which a window would change.

#include "app/Dialogs.h"
#include "view/WindowInterfaces.h"
#include "results/ResultsContent.h"
#include "results/SpeedsListModel.h"

#include <QStringList>
#include <QVector>

struct ResultsCallLog
{
    QStringList calls;
};

// A results page that notes what it was asked to show: the chart a page with these
// boxes ticked builds, and the list's rows.
class FakeResultsView : public ResultsView
{
public:
    explicit FakeResultsView(ResultsCallLog &log) : mLog(log) {}

    void LoadSpeedsGraph(const ResultSpeedTablePtr &table) override
    {
        if (!table)
            return;
        mLog.calls << QStringLiteral("chart");
        charts.append(SpeedsChartContent(*table, ticked));
    }
    void LoadSpeedsListbox(const ResultSpeedTablePtr &table) override { list.SetTable(table); }

    SeriesSelection ticked;
    QVector<ChartContent> charts;
    SpeedsListModel list;

private:
    ResultsCallLog &mLog;
};

class FakePageSelector : public PageSelector
{
public:
    explicit FakePageSelector(ResultsCallLog &log) : mLog(log) {}
    void SelectPage(int index) override
    {
        mLog.calls << QStringLiteral("page %1").arg(index);
        page = index;
    }
    int page = 0;

private:
    ResultsCallLog &mLog;
};

class FakeResultsConsole : public ConsoleSink
{
public:
    explicit FakeResultsConsole(ResultsCallLog &log) : mLog(log) {}
    void StatusMessage(const QString &text) override
    {
        mLog.calls << QStringLiteral("status ") + text;
        lines << text;
    }
    void AppendReceivedLine(const QString &line) override
    {
        mLog.calls << QStringLiteral("received ") + line;
        lines << line;
    }
    QStringList lines;

private:
    ResultsCallLog &mLog;
};

class FakeFileChooser : public FileChooser
{
public:
    explicit FakeFileChooser(ResultsCallLog &log) : mLog(log) {}
    QString ChooseSaveFile(const QString &initialFolder, const QString &prompt,
                           const QString &suggestedName, const QString &title) override
    {
        mLog.calls << QStringLiteral("choose file");
        asked << QStringList{initialFolder, prompt, suggestedName, title};
        return answer;
    }
    QString answer; // empty: the user cancels
    QVector<QStringList> asked;

private:
    ResultsCallLog &mLog;
};

class FakeResultsDialogs : public DialogPresenter
{
public:
    explicit FakeResultsDialogs(ResultsCallLog &log) : mLog(log) {}
    int ShowMsgDialog(const MsgDialogRequest &request) override
    {
        mLog.calls << QStringLiteral("dialog ") + request.message;
        return 2;
    }
    void ShowMessageBox(const QString &text) override
    {
        mLog.calls << QStringLiteral("message box ") + text;
        messages << text;
    }
    QStringList messages;

private:
    ResultsCallLog &mLog;
};
