/*
 * Runs the main form's event loop and turns exceptions from event handlers into a dialog. An
 * exception caught in notify goes through HandleException and MessageOf to ShowException, which
 * continues on OK and ends the process on Abort. The constructor publishes the object in
 * Application, which ShowMessage uses for its title.
 */
#include "Forms.h"

#include <QFileInfo>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>

TApplication* Application = nullptr;

namespace {

QString MessageOf(const std::exception_ptr& error)
{
    // Rethrowing is the way to reach the type behind the pointer, which must not be null; hence
    // HandleException belongs inside a catch block.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown exception");
    }
}

QWidget* DialogParent()
{
    // An open modal dialog comes first, so that the message box belongs to the window that has the
    // input.
    if (QWidget* w = QApplication::activeModalWidget())
        return w;
    if (QWidget* w = QApplication::activeWindow())
        return w;
    return nullptr;
}

} // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    Application = this;
}

TApplication::~TApplication()
{
    // The forms go before the toolkit shuts down.
    FMainForm.reset();
    if (Application == this)
        Application = nullptr;
}

void TApplication::Initialize()
{
}

int TApplication::Run()
{
    if (!FMainForm)
        return 0;
    FMainForm->show();
    return exec();
}

QString TApplication::Title() const
{
    // Only the last extension goes: "tool.v2.exe" gives "tool.v2".
    return QFileInfo(applicationFilePath()).completeBaseName();
}

QString TApplication::ExceptionText(const QString& message)
{
    QString text = message;
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    return text + QStringLiteral("\n\nPress OK to ignore and risk data corruption.\nPress Abort to kill the program.");
}

void TApplication::HandleException() noexcept
{
    ShowException(MessageOf(std::current_exception()));
}

void TApplication::ShowException(const QString& message) noexcept
{
    const QString text = ExceptionText(message);
    // A failure while the dialog is up (a repaint behind it, say) must not
    // stack dialogs without end; it is written to the error stream instead.
    if (FShowingException) {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        return;
    }
    FShowingException = true;
    // Stays OK when the box itself fails, so that such a failure does not end the program.
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    try {
        QMessageBox box(QMessageBox::Critical, Title(), text, QMessageBox::Ok | QMessageBox::Abort, DialogParent());
        box.setDefaultButton(QMessageBox::Ok);
        // Escape and the title bar's close button must not kill the program.
        box.setEscapeButton(QMessageBox::Ok);
        answer = QMessageBox::StandardButton(box.exec());
    } catch (...) {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    }
    FShowingException = false;
    if (answer == QMessageBox::Abort) {
        // _Exit runs no destructors and need not flush C streams, so they are flushed first.
        std::fflush(nullptr);
        std::_Exit(0);
    }
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        HandleException();
        // The event counts as not handled.
        return false;
    }
}

void ShowMessage(const QString& text)
{
    const QString title = Application ? Application->Title() : QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, DialogParent());
    box.exec();
}
