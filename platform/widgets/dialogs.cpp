/*
 * Puts every modal box of the program behind one replaceable Dialogs object. Dialogs::instance()
 * returns the object given to install(), or a static RealDialogs that shows Qt boxes over the
 * active window when none is installed. HeldMessages installs itself when made and puts back what
 * was installed before when it goes; while it lives it records message texts, answers them itself,
 * and passes every other dialog to the object that was current when it was made. ShowModal does
 * the same for whole forms through an optional runner, and MsgBox is shorthand for a message
 * through instance().
 */
#include "platform/widgets/dialogs.h"

#include "platform/vb/units.h"
#include "platform/widgets/screen_fit.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <atomic>

namespace dlg {
namespace {

// The title a box gets when its caller names none; it stays this until setApplicationTitle
// replaces it.
QString g_title = QStringLiteral("Sondrel");

// With no active window this gives a null parent, and the box opens as a top-level window of its
// own.
QWidget* parentWindow()
{
    return QApplication::activeWindow();
}

class RealDialogs : public Dialogs {
public:
    // The style packs three fields, each picked out by its own mask. For example, YesNo | Question
    // | DefaultButton2 = 4 + 32 + 256 = 292: 292 & 0x70 = 32 gives the question icon, 292 & 7 = 4
    // gives Yes and No, and the DefaultButton2 bit makes No the default. Button codes 6 and 7 fall
    // to a single OK.
    int message(const QString& text, int style, const QString& title) override
    {
        QMessageBox box(parentWindow());
        box.setWindowTitle(title.isEmpty() ? applicationTitle() : title);
        box.setText(text);
        switch (style & 0x70) {
        case Critical: box.setIcon(QMessageBox::Critical); break;
        case Question: box.setIcon(QMessageBox::Question); break;
        case Exclamation: box.setIcon(QMessageBox::Warning); break;
        case Information: box.setIcon(QMessageBox::Information); break;
        default: box.setIcon(QMessageBox::NoIcon); break;
        }
        struct B { QMessageBox::StandardButton button; int answer; };
        QList<B> buttons;
        switch (style & 0x7) {
        case OKCancel: buttons = {{QMessageBox::Ok, OK}, {QMessageBox::Cancel, Cancel}}; break;
        case AbortRetryIgnore:
            buttons = {{QMessageBox::Abort, Abort}, {QMessageBox::Retry, Retry}, {QMessageBox::Ignore, Ignore}};
            break;
        case YesNoCancel:
            buttons = {{QMessageBox::Yes, Yes}, {QMessageBox::No, No}, {QMessageBox::Cancel, Cancel}};
            break;
        case YesNo: buttons = {{QMessageBox::Yes, Yes}, {QMessageBox::No, No}}; break;
        case RetryCancel: buttons = {{QMessageBox::Retry, Retry}, {QMessageBox::Cancel, Cancel}}; break;
        default: buttons = {{QMessageBox::Ok, OK}}; break;
        }
        for (const B& b : buttons)
            box.addButton(b.button);
        // The default is an index into the buttons just added. DefaultButton3 on a YesNo box gives
        // index 2, past the two buttons, so no default is set and the toolkit chooses.
        const int def = (style & DefaultButton3) ? 2 : (style & DefaultButton2) ? 1 : 0;
        if (def < buttons.size())
            box.setDefaultButton(buttons[def].button);
        // With standard buttons, exec() returns the StandardButton pressed, which the loop below
        // maps back to the program's answer number.
        const int pressed = box.exec();
        for (const B& b : buttons)
            if (b.button == pressed)
                return b.answer;
        // Closed with the window's close box: the cancelling answer, or the only one.
        for (const B& b : buttons)
            if (b.answer == Cancel || b.answer == No)
                return b.answer;
        return buttons.front().answer;
    }

    // Cancelling gives nullopt even when text was typed; accepting an empty field gives an empty
    // string, not nullopt.
    std::optional<QString> input(const QString& prompt, const QString& title,
                                 const QString& defaultText) override
    {
        QInputDialog box(parentWindow());
        box.setWindowTitle(title.isEmpty() ? applicationTitle() : title);
        box.setInputMode(QInputDialog::TextInput);
        box.setLabelText(prompt);
        box.setTextValue(defaultText);
        // A long prompt wraps, so the box and its buttons stay on the screen.
        for (QLabel* label : box.findChildren<QLabel*>())
            label->setWordWrap(true);
        CentreOnScreen(box);
        if (box.exec() != QDialog::Accepted)
            return std::nullopt;
        return box.textValue();
    }

    std::optional<std::int32_t> colour(std::int32_t initial) override
    {
        return colourTitled(initial, QString());
    }

    // An empty title: the toolkit's own.
    std::optional<std::int32_t> colourTitled(std::int32_t initial, const QString& title)
    {
        // QColorDialog returns an invalid colour when cancelled, and that becomes nullopt. The
        // colour is converted to and from QColor by rgb::.
        const QColor c = QColorDialog::getColor(rgb::toColor(initial), parentWindow(), title);
        if (!c.isValid())
            return std::nullopt;
        return rgb::fromColor(c);
    }

    // A size of zero or less opens the box at 9 points. Cancelling the font box gives nullopt and
    // skips the colour box. Cancelling only the colour box keeps the chosen font and the initial
    // colour.
    std::optional<FontChoice> font(const FontChoice& initial, const QString& textOf) override
    {
        QFont f(initial.name);
        f.setPointSizeF(initial.size > 0 ? initial.size : 9);
        f.setBold(initial.bold);
        f.setItalic(initial.italic);
        bool ok = false;
        const QFont chosen = textOf.isEmpty() ? QFontDialog::getFont(&ok, f, parentWindow())
                                              : QFontDialog::getFont(&ok, f, parentWindow(), textOf + QStringLiteral(" font"));
        if (!ok)
            return std::nullopt;
        FontChoice out = initial;
        out.name = chosen.family();
        out.size = chosen.pointSizeF();
        out.bold = chosen.bold();
        out.italic = chosen.italic();
        // The font box has no colour of its own here; a colour box follows it and says what it sets.
        const QString what = textOf.isEmpty() ? QStringLiteral("Text color") : textOf + QStringLiteral(" text color");
        if (auto c = colourTitled(initial.color, what))
            out.color = *c;
        return out;
    }

    QString openFile(const FileRequest& r) override
    {
        return QFileDialog::getOpenFileName(parentWindow(), r.title, r.initialDir, r.filter);
    }

    QString saveFile(const FileRequest& r) override
    {
        // The dialog starts at the directory joined with the default name: "logs" and "log.adi"
        // give "logs/log.adi"; with no directory it starts at just "log.adi".
        QString start = r.initialDir;
        if (!r.defaultName.isEmpty())
            start = start.isEmpty() ? r.defaultName : start + u'/' + r.defaultName;
        return QFileDialog::getSaveFileName(parentWindow(), r.title, start, r.filter, nullptr,
                                            r.askOverwrite ? QFileDialog::Options()
                                                           : QFileDialog::DontConfirmOverwrite);
    }
};

// Atomic, so install() and instance() may run on different threads; it holds only the pointer, and
// the caller owns the object it points to.
std::atomic<Dialogs*> g_installed{nullptr};

} // namespace

// The static RealDialogs is built on the first call and lives to the end of the process; an
// installed object takes precedence over it.
Dialogs& Dialogs::instance()
{
    static RealDialogs real;
    Dialogs* d = g_installed.load();
    return d ? *d : real;
}

void Dialogs::install(Dialogs* dialogs)
{
    g_installed.store(dialogs);
}

// previous_ is read before this object installs itself, so input, colour, font and file dialogs
// still go to the object that was current. Because the destructor restores installedBefore_,
// nested HeldMessages must be destroyed in the reverse order of their making.
HeldMessages::HeldMessages() : previous_(instance()), installedBefore_(g_installed.load())
{
    install(this);
}

HeldMessages::~HeldMessages()
{
    install(installedBefore_);
}

// Each held box answers with the first button its style would show: Abort, Yes, Retry, or
// otherwise OK. The title is not recorded.
int HeldMessages::message(const QString& text, int style, const QString&)
{
    texts_.append(text);
    switch (style & 7) {
    case AbortRetryIgnore: return Abort;
    case YesNoCancel:
    case YesNo: return Yes;
    case RetryCancel: return Retry;
    default: return OK;
    }
}

std::optional<QString> HeldMessages::input(const QString& prompt, const QString& title, const QString& defaultText)
{
    return previous_.input(prompt, title, defaultText);
}

std::optional<std::int32_t> HeldMessages::colour(std::int32_t initial)
{
    return previous_.colour(initial);
}

std::optional<FontChoice> HeldMessages::font(const FontChoice& initial, const QString& textOf)
{
    return previous_.font(initial, textOf);
}

QString HeldMessages::openFile(const FileRequest& request)
{
    return previous_.openFile(request);
}

QString HeldMessages::saveFile(const FileRequest& request)
{
    return previous_.saveFile(request);
}

QString applicationTitle()
{
    return g_title;
}

void setApplicationTitle(const QString& title)
{
    g_title = title;
}

namespace {
// Empty by default, in which case ShowModal places the dialog and calls exec().
std::function<int(QDialog&)> g_modalRunner;
}

// An installed runner receives the dialog untouched; PlaceOnScreen runs only on the exec() path.
int ShowModal(QDialog& dialog)
{
    if (g_modalRunner)
        return g_modalRunner(dialog);
    // A dialog never opens larger than its screen or with its buttons off it.
    PlaceOnScreen(dialog);
    return dialog.exec();
}

void setModalRunner(std::function<int(QDialog&)> runner)
{
    g_modalRunner = std::move(runner);
}

int MsgBox(const QString& text, int style, const QString& title)
{
    return Dialogs::instance().message(text, style, title);
}

} // namespace dlg
