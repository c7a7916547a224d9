// Framing of received text into console lines and dataset texts.
#include "device/LineFramer.h"
#include "log/VandrelError.h"

#include <QTest>

namespace {
// The message of a reported error.
QString Message(std::exception_ptr error)
{
    // Rethrows the stored error to reach its type: a VandrelError gives its message, a
    // std::exception its what() text read as UTF-8, anything else "?".
    try {
        std::rethrow_exception(error);
    } catch (const VandrelError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("?");
    }
}

// The messages of one read's errors, in order, as one report.
QString Messages(const std::vector<std::exception_ptr> &errors)
{
    // Joined with " | " in the order received, so a comparison also checks the order in which the
    // framer reported them.
    QStringList messages;
    for (const std::exception_ptr &error : errors)
        messages << Message(error);
    return messages.join(QStringLiteral(" | "));
}

// Text as the link hands it over: UTF-8.
void Feed(LineFramer &framer, QStringView text)
{
    framer.Receive(text.toUtf8());
}

// For framers whose handlers never throw.
void NoError(std::vector<std::exception_ptr> errors)
{
    // QFAIL returns from this handler only; the failure is recorded against the running test
    // function.
    QFAIL(qPrintable(QStringLiteral("unexpected error: ") + Messages(errors)));
}

struct Collected
{
    QStringList console;
    QStringList datasets;
    QStringList order; // "c:" / "d:" + text, in call order
};

struct Framer
{
    Collected got;
    // Both handlers append to got, the dataset one after decoding the bytes as UTF-8; the shared
    // order list shows how console lines and datasets interleave.
    LineFramer framer{[this](const QString &l) { got.console << l; got.order << QStringLiteral("c:") + l; },
                      [this](QByteArrayView t) { got.datasets << QString::fromUtf8(t); got.order << QStringLiteral("d:") + QString::fromUtf8(t); },
                      NoError};
};
} // namespace

class tst_LineFramer : public QObject
{
    Q_OBJECT

private slots:
    void framing_data()
    {
        QTest::addColumn<QStringList>("reads");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QString>("buffer");

        // A read without a line feed produces nothing; its text waits as the tail given in the
        // last column.
        QTest::newRow("no line feed") << QStringList{"abc"} << QStringList{} << "abc";
        QTest::newRow("completed by the next read")
            << QStringList{"abc", "def\n"} << QStringList{"c:abcdef"} << "";
        QTest::newRow("two lines, one read") << QStringList{"a\nb\n"} << QStringList{"c:a", "c:b"} << "";
        QTest::newRow("tail kept") << QStringList{"a\nb"} << QStringList{"c:a"} << "b";
        QTest::newRow("empty line") << QStringList{"a\n\nb\n"} << QStringList{"c:a", "c:", "c:b"} << "";
        QTest::newRow("lone feed") << QStringList{"\n"} << QStringList{"c:"} << "";
        // Only the line feed ends a line: a CR before it stays in the line, and a CR at the end of
        // one read joins the LF of the next.
        QTest::newRow("CR LF keeps the CR") << QStringList{"a\r\nb\r", "\n"} << QStringList{"c:a\r", "c:b\r"} << "";
        QTest::newRow("lone CR is no break") << QStringList{"a\rb\n"} << QStringList{"c:a\rb"} << "";
        // The marker must be followed by at least one more character: exactly "<VDM_JSON" is
        // console, while "<VDM_JSON\r" is a dataset whose text is the whole line, since it holds
        // no ">".
        QTest::newRow("marker alone is console") << QStringList{"<VDM_JSON\n"} << QStringList{"c:<VDM_JSON"} << "";
        QTest::newRow("marker and CR is a dataset")
            << QStringList{"<VDM_JSON\r\n"} << QStringList{"d:<VDM_JSON\r"} << "";
        // The marker is matched without regard to case, and the dataset text is what follows the
        // first ">" on the line.
        QTest::newRow("lower-case marker")
            << QStringList{"<vdm_json>{\"a\":1}\n"} << QStringList{"d:{\"a\":1}"} << "";
        // Text between the marker and the first ">" is dropped; later ">" characters belong to the
        // dataset.
        QTest::newRow("first > counts")
            << QStringList{"<VDM_JSON x>{\"a\":\"b>c\"}\n"} << QStringList{"d:{\"a\":\"b>c\"}"} << "";
        QTest::newRow("no > passes the line whole")
            << QStringList{"<VDM_JSONabc\n"} << QStringList{"d:<VDM_JSONabc"} << "";
        // The marker counts only at the start of a line; a leading space makes the line console.
        QTest::newRow("marker not at the start")
            << QStringList{" <VDM_JSON>{}\n"} << QStringList{"c: <VDM_JSON>{}"} << "";
        // The marker is looked for once the whole line is in, so one split over three reads still
        // matches.
        QTest::newRow("marker split between reads")
            << QStringList{"<VDM_", "JS", "ON>{}\nnext"} << QStringList{"d:{}"} << "next";
        QTest::newRow("byte-order mark stays in the line")
            << QStringList{QStringLiteral("\uFEFFa\n")} << QStringList{QStringLiteral("c:\uFEFFa")} << "";
        QTest::newRow("non-ASCII console line")
            << QStringList{QStringLiteral("Gr\u00FC\u00DFe \U0001F600\n")}
            << QStringList{QStringLiteral("c:Gr\u00FC\u00DFe \U0001F600")} << "";
        QTest::newRow("non-ASCII in a dataset text")
            << QStringList{QStringLiteral("<VDM_JSON>{\"a\":\"\u00E9\"}\n")}
            << QStringList{QStringLiteral("d:{\"a\":\"\u00E9\"}")} << "";
        // The long s matches the S of the marker, so a dataset can begin with a non-ASCII spelling
        // of it; ß does not, and its line stays console.
        QTest::newRow("long s matches s in the marker, as letter case goes")
            << QStringList{QStringLiteral("<VDM_J\u017FON>{}\n")} << QStringList{"d:{}"} << "";
        QTest::newRow("non-ASCII marker look-alike is console")
            << QStringList{QStringLiteral("<VDM_J\u00DFON>{}\n")} << QStringList{QStringLiteral("c:<VDM_J\u00DFON>{}")} << "";
        // NUL and control characters are neither dropped nor taken as line ends.
        QTest::newRow("NUL and controls pass through")
            << QStringList{QStringLiteral("a") + QChar(0) + QStringLiteral("\x01b\n")}
            << QStringList{QStringLiteral("c:a") + QChar(0) + QStringLiteral("\x01b")} << "";
    }

    void framing()
    {
        QFETCH(QStringList, reads);
        QFETCH(QStringList, order);
        QFETCH(QString, buffer);
        Framer f;
        for (const QString &read : reads)
            Feed(f.framer, read);
        QCOMPARE(f.got.order, order);
        // The tail held back comes out as a line of its own once its line feed arrives.
        Feed(f.framer, u"\n");
        // For an empty tail this appends "c:", an empty line, showing that nothing else was held
        // back.
        QCOMPARE(f.got.order, order + QStringList{QStringLiteral("c:") + buffer});
    }

    // A bad dataset in the middle of a read loses nothing else: the lines after
    // it are handled, the tail is kept, and each error is reported.
    void aFailingLineLosesNothingElse()
    {
        QStringList console;
        QStringList datasets;
        QStringList reports;
        LineFramer framer([&](const QString &l) { console << l; },
                          [&](QByteArrayView t) {
                              datasets << QString::fromUtf8(t);
                              if (t.startsWith("bad"))
                                  throw VandrelError(VandrelError::JSONError, QStringLiteral("not JSON: ") + QString::fromUtf8(t));
                          },
                          [&](std::vector<std::exception_ptr> errors) {
                              for (const std::exception_ptr &e : errors) {
                                  try {
                                      std::rethrow_exception(e);
                                  } catch (const VandrelError &v) {
                                      QCOMPARE(v.number(), qint64(VandrelError::JSONError));
                                  }
                              }
                              reports << Messages(errors);
                          });
        Feed(framer, u"one\n");
        Feed(framer, u"tw");
        // The second and third reads join "tw" and "o" into one line; the third holds both bad
        // datasets, so its errors belong to one report.
        Feed(framer, u"o\n<VDM_JSON>bad1\nthree\n<VDM_JSON>bad2\n<VDM_JSON>{}\nfour\nfi");
        // One report call for that read, holding both messages in order.
        QCOMPARE(reports, (QStringList{"not JSON: bad1 | not JSON: bad2"}));
        // Console lines after a throwing dataset still arrive, and "fi" stays as the tail until
        // "ve\n" completes it.
        QCOMPARE(console, (QStringList{"one", "two", "three", "four"}));
        QCOMPARE(datasets, (QStringList{"bad1", "bad2", "{}"}));
        Feed(framer, u"ve\n");
        QCOMPARE(console, (QStringList{"one", "two", "three", "four", "five"}));

        // Any exception type, also from the console side.
        QStringList sinkReports, sinkLines;
        LineFramer failingConsole([&](const QString &l) { if (l == u"x") throw std::runtime_error("sink"); sinkLines << l; },
                                  [](QByteArrayView) {}, [&](std::vector<std::exception_ptr> e) { sinkReports << Messages(e); });
        // The console handler throws a std::runtime_error on "x"; it is reported with its what()
        // text and the next line still reaches the handler.
        Feed(failingConsole, u"x\ny\nz");
        QCOMPARE(sinkReports, QStringList{"sink"});
        QCOMPARE(sinkLines, QStringList{"y"});
        Feed(failingConsole, u"\n");
        QCOMPARE(sinkLines, (QStringList{"y", "z"}));
    }

    void everyFailureOfAReadIsReported_data()
    {
        QTest::addColumn<int>("failing");
        QTest::newRow("1") << 1;
        QTest::newRow("2") << 2;
        QTest::newRow("5") << 5;
    }

    // The failing dataset lines of one read are reported together, once, in order,
    // after every console line around them was shown.
    void everyFailureOfAReadIsReported()
    {
        QFETCH(int, failing);
        QStringList order;
        LineFramer framer([&](const QString &l) { order << QStringLiteral("c:") + l; },
                          [&](QByteArrayView t) {
                              throw VandrelError(VandrelError::JSONError, QStringLiteral("bad ") + QString::fromUtf8(t));
                          },
                          [&](std::vector<std::exception_ptr> e) { order << QStringLiteral("r:") + Messages(e); });
        QString read = QStringLiteral("first\n");
        QStringList consoleLines{"c:first"};
        QStringList reports;
        for (int n = 1; n <= failing; ++n) {
            read += QStringLiteral("<VDM_JSON>{%1\nline %1\n").arg(n);
            consoleLines << QStringLiteral("c:line %1").arg(n);
            reports << QStringLiteral("bad {%1").arg(n);
        }
        Feed(framer, read + QStringLiteral("tail"));
        QCOMPARE(order, consoleLines + QStringList{QStringLiteral("r:") + reports.join(QStringLiteral(" | "))});
        Feed(framer, u"\n");
        QCOMPARE(order.last(), QStringLiteral("c:tail"));
    }

    // A report may run an event loop in which the next read comes in (a modal box):
    // that read is framed and reported on its own, after the whole of the first.
    void reportsKeepTheirOrderWhenMoreComesDuringOne()
    {
        QStringList order;
        std::function<void()> duringFirstReport;
        LineFramer framer([&](const QString &l) { order << QStringLiteral("c:") + l; },
                          [&](QByteArrayView t) { throw std::runtime_error(t.toByteArray().toStdString()); },
                          [&](std::vector<std::exception_ptr> e) {
                              order << QStringLiteral("r:") + Messages(e);
                              // std::exchange clears the callback before calling it, so the read
                              // fed from inside this report does not feed again when its own
                              // report comes.
                              if (duringFirstReport)
                                  std::exchange(duringFirstReport, nullptr)();
                          });
        duringFirstReport = [&] { Feed(framer, u"<VDM_JSON>{c\nthree\n<VDM_JSON>{d\n"); };
        Feed(framer, u"<VDM_JSON>{a\none\n<VDM_JSON>{b\ntwo\n");
        // The nested read's lines and report come only after the first read's report was logged.
        QCOMPARE(order, (QStringList{"c:one", "c:two", "r:{a | {b", "c:three", "r:{c | {d"}));
        // Nothing held back: a line feed now ends an empty line.
        Feed(framer, u"\n");
        QCOMPARE(order.last(), QStringLiteral("c:"));
    }

    void hugeLineInSmallReads()
    {
        // 50 million characters sent 64 at a time, 781,250 reads, must build up into one line
        // until a line feed comes.
        const qsizetype size = 50 * 1000 * 1000;
        QString chunk(64, u'x');
        QStringList lines;
        LineFramer framer([&](const QString &l) { lines << l; }, [](QByteArrayView) {}, NoError);
        for (qsizetype sent = 0; sent < size; sent += chunk.size())
            Feed(framer, chunk);
        QVERIFY(lines.isEmpty());
        Feed(framer, u"y\nz");
        QCOMPARE(lines.size(), 1);
        // The 50 million x's plus the y; z after the feed stays as the tail.
        QCOMPARE(lines[0].size(), size + 1);
        QVERIFY(lines[0].endsWith(u"xy"));
        Feed(framer, u"\n");
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[1], QStringLiteral("z"));

        // The same line as a single read, as a dataset line.
        QString dataset = QStringLiteral("<VDM_JSON>") + QString(size, u'7') + QChar(u'\n');
        QStringList texts, consoleLines;
        LineFramer datasetFramer([&](const QString &l) { consoleLines << l; },
                                 [&](QByteArrayView t) { texts << QString::fromUtf8(t); }, NoError);
        // The dataset text comes out whole, marker and ">" removed, all 50 million characters.
        Feed(datasetFramer, dataset);
        QCOMPARE(texts.size(), 1);
        QCOMPARE(texts[0].size(), size);
        Feed(datasetFramer, u"\n");
        // Only an empty line follows, so the huge read left no tail.
        QCOMPARE(consoleLines, QStringList{QString()});
    }

    // The receiver owns the dataset texts it is given: what it keeps stays as
    // it was while the framer goes on with later reads.
    void datasetTextsBelongToTheReceiver()
    {
        QList<QByteArray> kept;
        QStringList lines;
        // The handler takes its own QByteArray by value and changes it; the comparisons below show
        // that neither the kept copies nor later texts are affected.
        LineFramer framer([&](const QString &l) { lines << l; }, [&](QByteArray t) {
            kept << t;
            t.fill('#'); // the receiver may change its own copy
        }, NoError);
        // The first dataset spans two reads, and the third read holds a lower-case marker with
        // text before its ">".
        framer.Receive(QByteArray("<VDM_JSON>{\"a\":"));
        framer.Receive(QByteArray("1}\n<VDM_JSON>{\"b\""));
        framer.Receive(QByteArray(":2}\n<vdm_json x>{}\nnext"));
        // Each kept text is exactly what followed the first ">", with no "#" from the fills.
        QCOMPARE(kept, (QList<QByteArray>{"{\"a\":1}", "{\"b\":2}", "{}"}));
        framer.Receive(QByteArray("\n"));
        QCOMPARE(lines, QStringList{"next"});
    }

    void burstOfShortLinesInOneRead()
    {
        QString burst;
        // 100,000 numbered lines in one read, each ending in a line feed.
        for (int i = 0; i < 100000; ++i)
            burst += QString::number(i) + u'\n';
        int count = 0;
        int empty = 0;
        bool inOrder = true;
        LineFramer framer([&](const QString &l) {
            if (l.isEmpty())
                ++empty;
            else
                inOrder = inOrder && l == QString::number(count++);
        }, [](QByteArrayView) {}, NoError);
        Feed(framer, burst);
        QCOMPARE(count, 100000);
        QVERIFY(inOrder);
        // Nothing held back: a line feed now ends an empty line.
        Feed(framer, u"\n");
        QCOMPARE(empty, 1);
        QCOMPARE(count, 100000);
    }
};

QTEST_GUILESS_MAIN(tst_LineFramer)
#include "tst_lineframer.moc"
