// The component as the program calls it: late-bound members, variant arguments and results,
// the radio type table and the serial-port setters with their error texts.
#include "hex.h"
#include "rig_bench.h"

#include "radio_control/radio_types.h"

using namespace varnel;

namespace {

// Each known name selects its code and returns true without a box. The match is exact: a name
// differing only in case, a shorter model name, an empty string or a trailing space is refused.
TEST(Dispatch, RadioTypeTable)
{
    RigBench b;
    const struct {
        const char* name;
        int code;
    } known[] = {{"No Radio", 0}, {"Icom (not IC-735)", 11}, {"Icom (IC-735 only)", 12},
                 {"Kenwood - all", 21}, {"Yaesu FT-1000D", 31}, {"Yaesu FT-1000MP", 34},
                 {"Yaesu FT-990", 39}, {"Yaesu FT-847", 35}, {"Ten Tec Omni VI", 42},
                 {"Kachina 505", 61}};
    for (const auto& k : known) {
        // The result is the Variant true, not the integer 1 that the port setters return.
        EXPECT_EQ(b.call("SetRadioType", {QString::fromLatin1(k.name)}), QVariant(true)) << k.name;
        EXPECT_EQ(b.rig().radioCode(), k.code) << k.name;
    }
    // Not one of the ten successful selections showed a message box.
    EXPECT_TRUE(b.boxes.calls().isEmpty());

    // Each unknown name follows a valid selection. A refusal must therefore visibly move the code
    // from 21 back to 0, not merely leave it where it was.
    for (const char* unknown : {"kenwood - all", "Yaesu FT-1000", "", "Icom (not IC-735) "}) {
        b.call("SetRadioType", {QStringLiteral("Kenwood - all")});
        // Cleared here so that the one box counted is the refusal's own, not anything left from
        // the Kenwood selection.
        b.boxes.clear();
        EXPECT_EQ(b.call("SetRadioType", {QString::fromLatin1(unknown)}), QVariant(false));
        EXPECT_EQ(b.rig().radioCode(), 0);
        ASSERT_EQ(b.boxes.calls().size(), 1);
        // The box quotes the refused name as given, trailing space included, and has its own title
        // rather than the setters' "Varnel".
        EXPECT_EQ(b.boxes.calls()[0].text,
                  QStringLiteral("Radio Type %1 is not supported by this .OCX").arg(QString::fromLatin1(unknown)));
        EXPECT_EQ(b.boxes.calls()[0].title, QStringLiteral("Unsupported Radio type"));
        EXPECT_EQ(b.boxes.calls()[0].style, dlg::OKOnly);
    }
}

// Setters return 1 and show no box, or return 0 and show one OK-only box titled "Varnel". The
// steps share one bench and run in order, so each result depends on the earlier ones. Port 9 is
// accepted by CommPort but fails to open with 8002. CommPort 5 works because the simulator sits
// there. After PortOpen, a second open gives 8005 and CommPort 6 gives 8000, while closing twice
// returns 1 both times.
TEST(Dispatch, SettersGiveOneOrZeroWithTheErrorText)
{
    RigBench b;
    RadioSimulator radio(RadioSimulator::Kenwood);
    // The simulator answers on port 5, so the later open there succeeds.
    radio.assignToPort(5);
    // Port 9 is given a device path that does not exist, so choosing it succeeds but opening it
    // fails.
    qputenv("SONDREL_COM9", "/nonexistent/tty9");
    const struct {
        const char* member;
        QVariant arg;
        int result;
        const char* error;
    } steps[] = {
        {"CommPort", 9, 1, ""},
        {"PortOpen", true, 0, "Error # 8002 Invalid Port Number"},
        {"CommPort", 0, 0, "Error # 8002 Invalid Port Number"},
        {"CommPort", 5, 1, ""},
        {"Handshaking", 2, 1, ""},
        {"Handshaking", 4, 0, "Error # 380 Invalid property value"},
        {"Handshaking", 0, 1, ""},
        {"Settings", QStringLiteral("4800,E,7,2"), 1, ""},
        {"Settings", QStringLiteral("9600,X,8,1"), 0, "Error # 380 Invalid property value"},
        {"Settings", QStringLiteral("9601,N,8,1"), 0, "Error # 380 Invalid property value"},
        {"Settings", QStringLiteral("9600,N,8"), 0, "Error # 380 Invalid property value"},
        {"Settings", QStringLiteral("14400,N,8,1"), 1, ""},
        {"setPollInterval", 0, 1, ""},
        {"setPollInterval", -5, 0, "Error # 380 Invalid property value"},
        {"setIcomAddress", QStringLiteral("zz"), 1, ""},
        {"setIcomAddress", QStringLiteral("58"), 1, ""},
        {"DTREnable", true, 1, ""},
        {"RTSEnable", false, 1, ""},
        {"PortOpen", true, 1, ""},
        {"PortOpen", true, 0, "Error # 8005 Port already open"},
        {"CommPort", 6, 0, "Error # 8000 Operation not valid while the port is opened"},
        {"Settings", QStringLiteral("9600,N,8,1"), 1, ""},
        {"Handshaking", 1, 1, ""},
        {"DTREnable", false, 1, ""},
        {"RTSEnable", true, 1, ""},
        {"PortOpen", false, 1, ""},
        {"PortOpen", false, 1, ""},
    };
    // Clearing the boxes at every step makes the count exact: one box for a failing step, none
    // otherwise.
    for (const auto& s : steps) {
        b.boxes.clear();
        EXPECT_EQ(b.call(s.member, {s.arg}), QVariant(s.result)) << s.member << " " << s.arg.toString().toStdString();
        // An empty error text is the marker for a step that must show no box.
        if (*s.error) {
            ASSERT_EQ(b.boxes.calls().size(), 1) << s.member;
            EXPECT_EQ(b.boxes.calls()[0].text, QString::fromLatin1(s.error));
            EXPECT_EQ(b.boxes.calls()[0].title, QStringLiteral("Varnel"));
            EXPECT_EQ(b.boxes.calls()[0].style, dlg::OKOnly);
        } else {
            EXPECT_TRUE(b.boxes.calls().isEmpty()) << s.member;
        }
    }
    // Still 5: the attempt to move to 6 was refused while the port was open. The last two closes
    // leave it shut.
    EXPECT_EQ(b.call("getCommPortNumber"), QVariant(5));
    EXPECT_EQ(b.call("getCommPortState"), QVariant(false));
    // Unset so that no later test finds port 9 mapped.
    qunsetenv("SONDREL_COM9");
}

// DTR and RTS both start off. DTR asked for while the port is closed is kept and applied when it
// opens. RTS asked for once the port is open takes effect at once.
TEST(Dispatch, LinesSetBeforeOpenAreKeptAndApplied)
{
    RigBench b;
    RadioSimulator radio(RadioSimulator::Kenwood);
    radio.assignToPort(5);
    b.call("CommPort", {5});
    EXPECT_FALSE(b.rig().port().dtrEnable());
    EXPECT_FALSE(b.rig().port().rtsEnable());
    EXPECT_EQ(b.call("DTREnable", {true}), QVariant(1));
    EXPECT_EQ(b.call("PortOpen", {true}), QVariant(1));
    EXPECT_EQ(b.call("getCommPortState"), QVariant(true));
    EXPECT_TRUE(b.rig().port().dtrEnable());
    EXPECT_FALSE(b.rig().port().rtsEnable());
    EXPECT_EQ(b.call("RTSEnable", {true}), QVariant(1));
    EXPECT_TRUE(b.rig().port().rtsEnable());
}

// Before any reply, frequency and mode are empty strings, not "0". PutRadioFileName trims spaces
// and returns no value. setDebugWindow toggles the state between 0 and 1 as an Int. The port
// number defaults to 1.
TEST(Dispatch, ResultsAndTexts)
{
    RigBench b;
    EXPECT_EQ(b.call("getRadioFreq"), QVariant(QString()));
    EXPECT_EQ(b.call("getRadioMode"), QVariant(QString()));
    EXPECT_FALSE(b.call("PutRadioFileName", {QStringLiteral("  /tmp/radio.dat  ")}).isValid());
    EXPECT_EQ(b.rig().radioDataFile(), QStringLiteral("/tmp/radio.dat"));
    EXPECT_EQ(b.call("getDebugWindowState"), QVariant(0));
    // setDebugWindow returns 0 whether it shows or hides the window.
    EXPECT_EQ(b.call("setDebugWindow"), QVariant(0));
    const QVariant shown = b.call("getDebugWindowState");
    EXPECT_EQ(shown.typeId(), QMetaType::Int);
    EXPECT_EQ(shown, QVariant(1));
    b.call("setDebugWindow");
    EXPECT_EQ(b.call("getDebugWindowState"), QVariant(0));
    EXPECT_EQ(b.call("getCommPortNumber"), QVariant(1));
    EXPECT_FALSE(b.call("doStateMachineReset").isValid());
}

// Commands are only queued here, each returning 0 and with an empty tag. The plain text is
// trimmed, and a blank text queues nothing. The HEX variant sets the hex flag and turns each
// character into one byte: 0xFE, 0x20AC, 0 and 0xFD become FE 80 00 FD.
TEST(Dispatch, CommandsQueueTheirBytes)
{
    RigBench b;
    b.call("SetRadioType", {QStringLiteral("Kenwood - all")});
    EXPECT_EQ(b.call("setDirectRadioCommand", {QStringLiteral("  IF; ")}), QVariant(0));
    EXPECT_EQ(b.call("setDirectRadioCommandHEX", {QStringLiteral("IF;")}), QVariant(0));
    // Bytes 0x80..0xFF and 0x00 cross as one Windows-1252 character each.
    EXPECT_EQ(b.call("setDirectRadioCommandHEX", {QString(QChar(0xFE)) + QChar(0x20AC) + QChar(0) + QChar(0xFD)}),
              QVariant(0));
    EXPECT_EQ(b.call("setDirectRadioCommand", {QStringLiteral("   ")}), QVariant(0)); // nothing
    ASSERT_EQ(b.rig().queue().size(), 3);
    EXPECT_EQ(b.rig().queue().at(0).bytes, QByteArray("IF;"));
    EXPECT_FALSE(b.rig().queue().at(0).hex);
    EXPECT_EQ(b.rig().queue().at(1).bytes, QByteArray("IF;"));
    EXPECT_TRUE(b.rig().queue().at(1).hex);
    EXPECT_EQ(b.rig().queue().at(2).bytes, QByteArray("\xFE\x80\x00\xFD", 4));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(b.rig().queue().at(i).tag.isEmpty());
}

// On every radio type, setRadioFrequency returns 0 and the argument list passed by reference is
// unchanged afterwards. Serial types queue exactly one command, while "No Radio" and "Kachina 505"
// queue none.
TEST(Dispatch, SetFrequencyLeavesTheCallersTextOnEveryType)
{
    for (const QString& type : radioTypeNames()) {
        RigBench b;
        b.call("SetRadioType", {type});
        b.call("setIcomAddress", {QStringLiteral("58")});
        QVariantList args{QStringLiteral("14070.15")};
        QString error;
        EXPECT_EQ(b.control.invoke(QStringLiteral("setRadioFrequency"), args, error), QVariant(0)) << qPrintable(type);
        EXPECT_EQ(args, QVariantList{QStringLiteral("14070.15")}) << qPrintable(type);
        const bool serial = type != u"No Radio" && type != u"Kachina 505";
        EXPECT_EQ(b.rig().queue().size(), serial ? 1 : 0) << qPrintable(type);
    }
}

// With the default "No Radio", frequency and PTT calls still return 0 but put nothing in the
// queue.
TEST(Dispatch, NoRadioQueuesNothing)
{
    RigBench b;
    EXPECT_EQ(b.call("setRadioFrequency", {QStringLiteral("14070.15")}), QVariant(0));
    EXPECT_EQ(b.call("setPTTByCommandOn"), QVariant(0));
    EXPECT_EQ(b.call("setPTTByCommandOff"), QVariant(0));
    EXPECT_TRUE(b.rig().queue().isEmpty());
}

// Address 80 is accepted by its setter. The frequency and PTT calls made with it, and a frequency
// written with a thousands separator after the address is set to 58, queue nothing. The calls
// leave four message-coloured lines, the last naming the refused text.
TEST(Dispatch, RefusedAddressAndFrequencyShowRedAndQueueNothing)
{
    RigBench b;
    b.call("setDebugWindow");
    b.call("SetRadioType", {QStringLiteral("Icom (not IC-735)")});
    // The setter returns 1 here even though the later calls queue nothing with this address.
    EXPECT_EQ(b.call("setIcomAddress", {QStringLiteral("80")}), QVariant(1));
    b.call("setRadioFrequency", {QStringLiteral("14070.15")});
    b.call("setPTTByCommandOn");
    b.call("setIcomAddress", {QStringLiteral("58")});
    // The comma makes this frequency refused even though address 58 is now in use.
    b.call("setRadioFrequency", {QStringLiteral("14,070.15")});
    EXPECT_TRUE(b.rig().queue().isEmpty());
    const auto lines = b.rig().debugWindow()->lines();
    ASSERT_EQ(lines.size(), 4);
    for (const auto& l : lines)
        EXPECT_EQ(l.colour, DebugWindow::kMessageColour) << qPrintable(l.text);
    EXPECT_TRUE(lines[3].text.contains(QStringLiteral("14,070.15")));
}

// Each member name maps to 0x60030000 plus its index, regardless of case, and an unknown name
// gives -1. Wrong argument counts give 450, unconvertible text gives 13 and a value too large
// gives 6. On a failure invoke returns no value and fills the error text.
TEST(Dispatch, IdentifiersNamesAndArgumentErrors)
{
    RigBench b;
    const struct {
        const char* name;
        int index;
    } ids[] = {{"inputTestString", 0}, {"setPTTByCommandOff", 1}, {"getRadioFreq", 5},
               {"PutRadioFileName", 7}, {"CommPort", 10}, {"RTSEnable", 17}, {"getCommPortNumber", 19},
               {"doStateMachineReset", 21}, {"SetRadioType", 22}, {"NowOutputToRadio", 23},
               {"PopRadioMessage", 24}, {"setRadioFrequency", 26}, {"getCommPortLost", 27}, {"SETRADIOTYPE", 22}};
    for (const auto& id : ids)
        EXPECT_EQ(b.control.dispatchId(QString::fromLatin1(id.name)), 0x60030000 + id.index) << id.name;
    EXPECT_EQ(b.control.dispatchId(QStringLiteral("Timer_Timer")), -1);

    QString error;
    QVariantList args{QStringLiteral("Kenwood - all")};
    // 0x60030016 is index 22, SetRadioType, so invoking by id behaves like invoking by name and
    // leaves the error empty.
    EXPECT_EQ(b.control.invokeId(0x60030016, args, error), QVariant(true));
    EXPECT_TRUE(error.isEmpty());
    // Indexes 20 and 25 have ids, yet invoking them fails with 438 like an unknown member.
    for (int hidden : {0x60030014, 0x60030019}) {
        QVariantList none;
        EXPECT_FALSE(b.control.invokeId(hidden, none, error).isValid());
        EXPECT_EQ(error, QStringLiteral("Error # 438 Object doesn't support this property or method"));
    }
    const struct {
        const char* member;
        QVariantList args;
        const char* error;
    } bad[] = {
        {"NoSuchMember", {}, "Error # 438 Object doesn't support this property or method"},
        {"CommPort", {}, "Error # 450 Wrong number of arguments or invalid property assignment"},
        {"getRadioFreq", {1}, "Error # 450 Wrong number of arguments or invalid property assignment"},
        {"CommPort", {QStringLiteral("three")}, "Error # 13 Type mismatch"},
        {"CommPort", {40000}, "Error # 6 Overflow"},
        {"PortOpen", {QStringLiteral("maybe")}, "Error # 13 Type mismatch"},
    };
    for (const auto& c : bad) {
        QVariantList a = c.args;
        EXPECT_FALSE(b.control.invoke(QString::fromLatin1(c.member), a, error).isValid());
        EXPECT_EQ(error, QString::fromLatin1(c.error)) << c.member;
    }
    // Conversions as late binding makes them.
    EXPECT_EQ(b.call("CommPort", {QStringLiteral(" 4 ")}), QVariant(1));
    EXPECT_EQ(b.call("getCommPortNumber"), QVariant(4));
    EXPECT_EQ(b.call("CommPort", {2.5}), QVariant(1));
    EXPECT_EQ(b.call("getCommPortNumber"), QVariant(2));
    b.call("setIcomAddress", {88});
    EXPECT_EQ(b.rig().icomAddress(), QStringLiteral("88"));
    EXPECT_TRUE(b.boxes.calls().isEmpty());
}

// Two separate RigControl objects return the same rig, so a type chosen through one is the type
// the other sees.
TEST(Dispatch, InstancesShareOneState)
{
    RigControl first;
    RigControl second;
    QString error;
    QVariantList args{QStringLiteral("Yaesu FT-847")};
    first.invoke(QStringLiteral("SetRadioType"), args, error);
    EXPECT_EQ(&first.rig(), &second.rig());
    EXPECT_EQ(second.rig().radioCode(), 35);
}

} // namespace
