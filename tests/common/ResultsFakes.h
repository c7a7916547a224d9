#pragma once

// Fakes of the capture-results page's interfaces. Every call is appended to a
// shared log, so a test can check the order in which a window would change.

#include "log/Dialogs.h"
#include "view/WindowInterfaces.h"
#include "results/ResultsContent.h"

#include <QStringList>
#include <QVector>

struct ResultsCallLog
{
    QStringList calls;
};

class FakeResultsView : public ResultsView
{
public:
    explicit FakeResultsView(ResultsCallLog &log) : mLog(log) {}

    void ShowChart(const ChartContent &content) override
    {
        mLog.calls << QStringLiteral("chart");
        charts.append(content);
    }
    SeriesSelection SeriesChecked() const override { return ticked; }
    int SpeedsListboxLeft() const override { return listLeft; }
    int ConnectButtonLeft() const override { return connectLeft; }
    void SetSpeedsListboxWidth(int width) override
    {
        mLog.calls << QStringLiteral("list width %1").arg(width);
        listWidth = width;
    }
    void SetSpeedsGraphPlacement(int left, int width) override
    {
        mLog.calls << QStringLiteral("chart at %1 width %2").arg(left).arg(width);
        chartLeft = left;
        chartWidth = width;
    }

    SeriesSelection ticked;
    QVector<ChartContent> charts;
    int listLeft = 20;
    int connectLeft = 902;
    int listWidth = -1;
    int chartLeft = -1;
    int chartWidth = -1;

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
