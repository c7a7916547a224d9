/*
 * Checks how CommandManager turns commands, page changes, key-value settings and ready-made
 * messages into text lines written to a TextLink, with RecordingTextLink capturing the UTF-8 bytes
 * of each write. Each line is "<VDM", a length, then a bar-joined body of command number,
 * parameter count and parameters, closed by ">". Further cases cover the CommandMessage builder,
 * the errors that Send and the link raise, and the string helpers the lines rest on.
 */
#include "device/CommandManager.h"
#include "device/CommandMessage.h"
#include "log/VandrelError.h"
#include "common/RecordingTextLink.h"

#include <QTest>

#include <functional>

namespace {
// Every write raises an I/O VandrelError, to show that CommandManager passes link failures on to
// its caller.
class FailingLink final : public TextLink
{
public:
    void WriteText(const QString &) override { throw VandrelError(VandrelError::IOError, QStringLiteral("gone")); }
};
} // namespace

using Action = std::function<void(CommandManager &)>;
// Registers the callable type with Qt's meta-type system so QTest can hold it in a data column.
Q_DECLARE_METATYPE(Action)

class TestCommands : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lines_data()
    {
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("expected");

        // Wraps a SendCommand call as a row's action; parameters not given reach SendCommand as
        // empty strings.
        auto cmd = [](VD_Commands c, QString p1 = {}, QString p2 = {}, QString p3 = {}) {
            return Action([=](CommandManager &m) { m.SendCommand(c, p1, p2, p3); });
        };
        auto page = [](VD_Pages p) { return Action([=](CommandManager &m) { m.ShowPage(p); }); };

        // The number after VDM is the length in characters of everything after it up to ">",
        // leading bar included: "|4|0" is 4.
        QTest::newRow("restart") << cmd(VD_Commands::CmdRestart) << "<VDM4|4|0>";
        QTest::newRow("restore defaults") << cmd(VD_Commands::CmdRestoreDefaults) << "<VDM4|9|0>";
        QTest::newRow("OTA") << cmd(VD_Commands::CmdDoOTA) << "<VDM4|6|0>";
        QTest::newRow("save screen") << cmd(VD_Commands::CmdSaveScreen) << "<VDM4|7|0>";
        QTest::newRow("threshold up") << cmd(VD_Commands::CmdAdjustOptoThreshold, "1.05") << "<VDM9|8|1|1.05>";
        QTest::newRow("threshold down") << cmd(VD_Commands::CmdAdjustOptoThreshold, "0.95") << "<VDM9|8|1|0.95>";
        // The body |5|2|HomeNet|secret12 has 1+1+1+1+1+7+1+8 = 21 characters.
        QTest::newRow("wifi 7+8") << cmd(VD_Commands::CmdAddWiFiNetwork, "HomeNet", "secret12")
                                  << "<VDM21|5|2|HomeNet|secret12>";
        // SendCommand drops empty parameters and counts only the rest: an empty first one leaves
        // |5|1|x, 6 characters.
        QTest::newRow("empty p1 skipped") << cmd(VD_Commands::CmdAddWiFiNetwork, "", "x") << "<VDM6|5|1|x>";
        QTest::newRow("empty p2 skipped") << cmd(VD_Commands::CmdAddWiFiNetwork, "a", "", "c") << "<VDM8|5|2|a|c>";
        QTest::newRow("three params") << cmd(VD_Commands::CmdSetKVP, "1", "2", "3") << "<VDM10|3|3|1|2|3>";
        // Bars, CR LF and ">" inside a parameter go out as they are; the parameter count stays 2
        // and the length counts each character.
        QTest::newRow("bar in param") << cmd(VD_Commands::CmdAddWiFiNetwork, "a|b", "pw") << "<VDM11|5|2|a|b|pw>";
        QTest::newRow("line break in param") << cmd(VD_Commands::CmdAddWiFiNetwork, "a\r\nb", ">")
                                             << "<VDM11|5|2|a\r\nb|>>";
        QTest::newRow("accented") << cmd(VD_Commands::CmdAddWiFiNetwork, QString::fromUtf8("Caf\u00e9"), "12345678")
                                  << QString::fromUtf8("<VDM18|5|2|Caf\u00e9|12345678>");
        // U+1F600 is two UTF-16 units but is counted once: |5|2|Net, the emoji and |pw make 12.
        QTest::newRow("outside BMP") << cmd(VD_Commands::CmdAddWiFiNetwork, QString::fromUtf8("Net\U0001F600"), "pw")
                                     << QString::fromUtf8("<VDM12|5|2|Net\U0001F600|pw>");

        // ShowPage sends command 2 with the page's number, 0 to 6 here, as its one parameter.
        QTest::newRow("page pulse roller") << page(VD_Pages::PagePulseRoller) << "<VDM6|2|1|0>";
        QTest::newRow("page opto") << page(VD_Pages::PageOptoSensor) << "<VDM6|2|1|1>";
        QTest::newRow("page capture") << page(VD_Pages::PageCapture) << "<VDM6|2|1|2>";
        QTest::newRow("page data") << page(VD_Pages::PageShowCaptureData) << "<VDM6|2|1|3>";
        QTest::newRow("page graph") << page(VD_Pages::PageShowCaptureGraph) << "<VDM6|2|1|4>";
        QTest::newRow("page pulse roller alt") << page(VD_Pages::PagePulseRollerAlt) << "<VDM6|2|1|5>";
        QTest::newRow("page status") << page(VD_Pages::PageStatus) << "<VDM6|2|1|6>";

        // SetKVP keeps an empty value, unlike SendCommand: |3|2|12| still counts two parameters, 8
        // characters.
        QTest::newRow("kvp empty value") << Action([](CommandManager &m) { m.SetKVP(static_cast<VD_KVPs>(12), QString()); })
                                         << "<VDM8|3|2|12|>";
        QTest::newRow("kvp value") << Action([](CommandManager &m) { m.SetKVP(static_cast<VD_KVPs>(1), "on"); })
                                   << "<VDM9|3|2|1|on>";
        // Parameters added directly to a CommandMessage keep their empties too: |7|2|| is 6
        // characters.
        QTest::newRow("own message") << Action([](CommandManager &m) {
            auto msg = std::make_shared<CommandMessage>("7");
            msg->AddParam(QString());
            msg->AddParam(QString());
            m.Send(msg);
        }) << "<VDM6|7|2||>";
    }

    void lines()
    {
        QFETCH(Action, action);
        QFETCH(QString, expected);
        RecordingTextLink link;
        CommandManager manager(link);
        action(manager);
        // Each action must reach the link as a single write.
        QCOMPARE(link.writes.size(), 1);
        QCOMPARE(link.writes[0], expected.toUtf8()); // nothing after the ">"
    }

    // The length counts characters; the bytes on the wire are UTF-8.
    void lengthCountsCodePointsNotBytes()
    {
        RecordingTextLink link;
        CommandManager manager(link);
        manager.SendCommand(VD_Commands::CmdAddWiFiNetwork, QStringLiteral("Cafe"), QStringLiteral("12345678"));
        manager.SendCommand(VD_Commands::CmdAddWiFiNetwork, QString::fromUtf8("Caf\u00e9"), QStringLiteral("12345678"));
        manager.SendCommand(VD_Commands::CmdAddWiFiNetwork, QString::fromUtf8("Caf\U0001F600"), QStringLiteral("12345678"));
        // é takes two UTF-8 bytes and U+1F600 four, so the writes grow by 1 and 3 bytes while the
        // stated length stays 18.
        QCOMPARE(link.writes[0].size() + 1, link.writes[1].size());
        QCOMPARE(link.writes[0].size() + 3, link.writes[2].size());
        QVERIFY(link.writes[0].startsWith("<VDM18|"));
        QVERIFY(link.writes[1].startsWith("<VDM18|"));
        QVERIFY(link.writes[2].startsWith("<VDM18|"));
        QCOMPARE(link.writes[2], QByteArray("<VDM18|5|2|Caf\xF0\x9F\x98\x80|12345678>"));
    }

    void lineIsBuiltOnce()
    {
        CommandMessage msg(QStringLiteral("4"));
        QCOMPARE(msg.CommandLine(), QStringLiteral("<VDM4|4|0>"));
        // The first call leaves the command number and the count in params, so a second call takes
        // those two as parameters and builds |4|2|4|0, 8 characters.
        QCOMPARE(msg.params, QStringList({"4", "0"}));
        QCOMPARE(msg.CommandLine(), QStringLiteral("<VDM8|4|2|4|0>"));
    }

    void sendWithoutMessageRaises()
    {
        RecordingTextLink link;
        CommandManager manager(link);
        try {
            // A null message raises NilObject before anything is written.
            manager.Send(nullptr);
            QFAIL("no error");
        } catch (const VandrelError &e) {
            QCOMPARE(e.number(), qint64(VandrelError::NilObject));
        }
        QVERIFY(link.writes.isEmpty());
    }

    void linkErrorsPassThrough()
    {
        FailingLink link;
        CommandManager manager(link);
        QVERIFY_THROWS_EXCEPTION(VandrelError, manager.SendCommand(VD_Commands::CmdRestart));
    }

    void joinStrings_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << QStringList() << "";
        QTest::newRow("one") << QStringList({"a"}) << "a";
        QTest::newRow("three") << QStringList({"a", "b", "c"}) << "a|b|c";
        // The separator goes only between items: three empty items give two bars.
        QTest::newRow("empty items") << QStringList({"", "", ""}) << "||";
    }

    void joinStrings()
    {
        QFETCH(QStringList, items);
        QFETCH(QString, expected);
        QCOMPARE(JoinStrings(items, QStringLiteral("|")), expected);
    }

    void int32ToString_data()
    {
        QTest::addColumn<qint32>("n");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << 0 << "0";
        QTest::newRow("positive") << 1000 << "1000";
        QTest::newRow("negative") << -42 << "-42";
        QTest::newRow("max") << 2147483647 << "2147483647";
        // Written as −2147483647 − 1 so the expression stays an int; the sign must survive for the
        // lowest value.
        QTest::newRow("min") << qint32(-2147483647 - 1) << "-2147483648";
    }

    void int32ToString()
    {
        QFETCH(qint32, n);
        QFETCH(QString, expected);
        QCOMPARE(Int32ToString(n), expected);
    }

    void enumerationValues()
    {
        // These are the numbers seen on the wire: the 2, 3, 5 and 8 after the length in the rows
        // above.
        QCOMPARE(qint64(VD_Commands::CmdShowPage), 2);
        QCOMPARE(qint64(VD_Commands::CmdSetKVP), 3);
        QCOMPARE(qint64(VD_Commands::CmdAddWiFiNetwork), 5);
        QCOMPARE(qint64(VD_Commands::CmdAdjustOptoThreshold), 8);
    }
};

QTEST_GUILESS_MAIN(TestCommands)
#include "tst_commands.moc"
