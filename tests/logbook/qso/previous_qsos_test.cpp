/*
 * Tests the previous-QSO look-up against a logbook filled with putQso. Typing into the main
 * window's call-sign box runs the look-up, which fills PreviousQSOs and the name, QTH and notes
 * boxes. PreviousQSOPage fills the PreviousQSOsPage grid from PreviousQSOCall. Each test sets the
 * shared globals before the call that reads them, then checks those globals, the recorded hooks
 * and whether any box was shown.
 */
#include "logbook_fixture.h"

#include "platform/widgets/menuitem.h"

#include <QLineEdit>

namespace {

using PreviousQsos = LogbookFixture;

TEST_F(PreviousQsos, CountsTheQsosAndTakesTheNewestOne)
{
    // Put out of time order: the newest is found by its key, not by when it was stored.
    putQso("DL1ABC", kNoon2024 - 10, "W1OP", "Hans");
    putQso("DL1ABC", kNoon2024 + 14 * 3600 * kSecond + 7 * 60 * kSecond, "K9OTHER", "Hansi");
    putQso("DL1ABC", kNoon2024 - 400, "W1OP", "Old Hans");
    // A longer call that starts with DL1ABC is not counted, so the count stays at three.
    putQso("DL1ABCD", kNoon2024 + 1, "W1OP", "Someone else");
    Sondrel& w = main();
    // The name is typed before the call sign, so the look-up must overwrite it with the newest
    // QSO's name.
    w.NameBox->setText(QStringLiteral("typed"));
    w.CallsignBox->setText(QStringLiteral("DL1ABC"));
    EXPECT_EQ(PreviousQSOCall, "DL1ABC");
    // All three DL1ABC QSOs are counted, whichever operator logged them.
    EXPECT_EQ(PreviousQSOs[1], "3");
    EXPECT_EQ(PreviousQSOs[2], "02 Jan 2024");
    EXPECT_EQ(PreviousQSOs[3], "02:07"); // 12:00 + 14:07
    EXPECT_EQ(PreviousQSOs[4], "20");
    EXPECT_EQ(PreviousQSOs[5], "BPSK");
    EXPECT_EQ(w.NameBox->text(), "Hansi");
    EXPECT_EQ(w.QTHBox->text(), "QTH of Hansi");
    EXPECT_EQ(w.NotesBox->text(), "notes Hansi");
    EXPECT_EQ(OtherName, "Hansi");
    EXPECT_EQ(QSOComment, "notes Hansi");
    EXPECT_TRUE(boxes.calls().isEmpty());
}

TEST_F(PreviousQsos, AnUnknownCallEmptiesWhatTheOperatorTyped)
{
    putQso("DL1ABC", kNoon2024, "W1OP", "Hans");
    Sondrel& w = main();
    w.CallsignBox->setText(QStringLiteral("DL1ABC"));
    w.NameBox->setText(QStringLiteral("typed"));
    w.NotesBox->setText(QStringLiteral("typed"));
    // DL1ABX has no stored QSO, so the look-up empties the boxes typed into for DL1ABC and leaves
    // VmxNotFound.
    w.CallsignBox->setText(QStringLiteral("DL1ABX"));
    EXPECT_EQ(PreviousQSOs, (std::array<QString, 6>{"", "0", "", "", "", ""}));
    EXPECT_TRUE(w.NameBox->text().isEmpty());
    EXPECT_TRUE(w.QTHBox->text().isEmpty());
    EXPECT_TRUE(w.NotesBox->text().isEmpty());
    EXPECT_EQ(LogbookStatus, VmxNotFound);
    EXPECT_TRUE(boxes.calls().isEmpty());
}

// No box cuts into typing: a look-up that fails is told at the next Log, once, and what was
// typed stays; a store that fails tells it in its own box.
TEST_F(PreviousQsos, AnUnusableLogbookIsToldAtLogNotWhileTyping)
{
    const QString notOpen = "Logbook Error = " + QString::fromStdString(VmxReturnCode(VmxBadHandle))
                            + "\r\n\r\nLogbook file: " + LogbookPath();
    Sondrel& w = main();
    // With the handle closed, every look-up from here on fails, but typing must still show no box.
    VmxClose(LogbookHandle);
    for (const char* text : {"DL1", "DL1A", "DL1AB", "DL1ABC"})
        w.CallsignBox->setText(QString::fromLatin1(text));
    EXPECT_TRUE(boxes.calls().isEmpty());
    EXPECT_EQ(PreviousQSOs[1], "0");
    fillPanel("DL1ABC");
    LogAndClear();
    // One box at Log holds both the error text and the logbook path.
    EXPECT_EQ(messageTexts(), QStringList{notOpen});
    EXPECT_EQ(w.CallsignBox->text(), "DL1ABC");
    EXPECT_EQ(w.NameBox->text(), "Hans");

    // The logbook works again while the look-up had failed: the QSO is stored, then the failed
    // look-up is told, and only once.
    boxes.clear();
    OpenLogbook();
    const std::int32_t open = LogbookHandle;
    // The handle is invalid only while the panel is filled, so the look-up fails but the store at
    // Log succeeds.
    LogbookHandle = -1;
    fillPanel("DL1ABCD");
    LogbookHandle = open;
    LogAndClear();
    EXPECT_EQ(messageTexts().size(), 1);
    EXPECT_TRUE(w.CallsignBox->text().isEmpty()); // logged and cleared
    // Moving the clock one second avoids the refusal of a second QSO logged in the same second.
    clock.advanceMs(1000);
    fillPanel("DL1ABCE");
    LogAndClear();
    // Boxes were not cleared, so a size of one means the failed look-up was not told again.
    EXPECT_EQ(messageTexts().size(), 1);
}

TEST_F(PreviousQsos, TheCallSignBoxLooksUpFromTheThirdCharacter)
{
    Sondrel& w = main();
    PreviousPageOpen = QStringLiteral("True");
    w.mnu("mnuAutoCDLookup").setChecked(true);
    for (const char* text : {"D", "DL", "DL1", "DL1A", "DL1AB"})
        w.CallsignBox->setText(QString::fromLatin1(text));
    // Calls of one or two characters only unload the display; from DL1 on, each length changes the
    // page and runs the lookup.
    EXPECT_EQ(hooks, QStringList({"UnloadCDDisplay", "UnloadCDDisplay", "PreviousPageChanged", "DoCDLookup",
                                  "PreviousPageChanged", "DoCDLookup", "PreviousPageChanged", "DoCDLookup"}));
    hooks.clear();
    // Shortening the call unloads the display but keeps PreviousQSOCall at the last call looked
    // up.
    w.CallsignBox->setText(QStringLiteral("DL"));
    EXPECT_EQ(hooks, QStringList{"UnloadCDDisplay"});
    EXPECT_EQ(PreviousQSOCall, "DL1AB");
    PreviousPageOpen = QStringLiteral("False");
    w.mnu("mnuAutoCDLookup").setChecked(false);
    hooks.clear();
    w.CallsignBox->setText(QStringLiteral("DL1"));
    EXPECT_TRUE(hooks.isEmpty());
}

TEST_F(PreviousQsos, ThePageListsUpToTwentyQsosOfEveryOperator)
{
    // Odd i are logged by W1OP and even i by K9OTHER, so the page must list QSOs from both
    // operators.
    for (int i = 0; i < 25; ++i)
        putQso("DL1ABC", kNoon2024 + i, i % 2 ? "W1OP" : "K9OTHER", QStringLiteral("n%1").arg(i));
    for (int i = 0; i < 3; ++i)
        putQso("K2XYZ", kNoon2024 + 100 + i, "W1OP", QStringLiteral("k%1").arg(i));

    PreviousQSOCall = QStringLiteral("DL1ABC");
    PreviousQSOPage();
    EXPECT_EQ(PreviousQSOsPage.caption, "Previous QSOs with DL1ABC");
    for (int r = 1; r <= 20; ++r) {
        // Row r holds the QSO with key kNoon2024 + r - 1, so rows run oldest first from n0 to n19.
        EXPECT_EQ(PreviousQSOsPage.cell(r, 7), QStringLiteral("n%1").arg(r - 1));
        EXPECT_EQ(PreviousQSOsPage.cell(r, 0), QSOKeyText(kNoon2024 + r - 1));
    }
    EXPECT_EQ(PreviousQSOsPage.cell(1, 1), "01 Jan 24  12:00");
    EXPECT_EQ(LogbookStatus, 0);
    // The read stops on the twenty-first QSO (n20), whose key is left in LogbookKeyOut.
    EXPECT_EQ(LogbookKeyOut, QSOKeyText(kNoon2024 + 20));

    PreviousQSOCall = QStringLiteral("K2XYZ");
    PreviousQSOPage();
    EXPECT_EQ(PreviousQSOsPage.cell(3, 7), "k2");
    for (int r = 4; r <= 20; ++r)
        for (int c = 0; c < LogbookGrid::kColumns; ++c)
            EXPECT_TRUE(PreviousQSOsPage.cell(r, c).isEmpty()) << r << "," << c;

    PreviousQSOCall = QStringLiteral("N0NE");
    PreviousQSOPage();
    EXPECT_EQ(PreviousQSOsPage.caption, "Previous QSOs with ");
    EXPECT_TRUE(PreviousQSOsPage.cell(1, 2).isEmpty());
    EXPECT_EQ(PreviousQSOsPage.cell(0, 1), "Date/Time UTC");
    // One change is reported for each of the three PreviousQSOPage calls, including the one that
    // found nothing.
    EXPECT_EQ(hooks.count("PreviousPageChanged"), 3);
    EXPECT_TRUE(boxes.calls().isEmpty());
}

TEST_F(PreviousQsos, ExactlyTwentyQsosLeaveTheStatusOfTheTwentyFirstRead)
{
    for (int i = 0; i < 20; ++i)
        putQso("DL1ABC", kNoon2024 + i);
    PreviousQSOCall = QStringLiteral("DL1ABC");
    PreviousQSOPage();
    EXPECT_EQ(PreviousQSOsPage.cell(20, 2), "DL1ABC");
    // With no twenty-first QSO, the last read finds nothing, unlike the status of 0 in the 25-QSO
    // case.
    EXPECT_EQ(LogbookStatus, VmxNotFound);
}

} // namespace
