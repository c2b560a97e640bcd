/*
 * Checks what the user sees when an exception leaves an event handler or Protect(), and what
 * ShowMessage() shows. The dialogs block their caller, so a test queues its answer in ModalAnswer
 * and starts it before it triggers the dialog; the queued step reads the box and closes it.
 * Pressing Abort ends the process, so that case runs in a child. The child is this same program
 * started with --throw-and-abort, which main() sends to ThrowAndAbort() instead of to the tests.
 */
#include "Forms.h"

#include "ModalAnswer.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>
#include <gtest/gtest.h>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

// What a default-handler dialog showed, answered with the given button.
struct SeenDialog {
    QString title;
    QString text;
    bool hasAbort = false;
};

// Returns a step that runs later, when the dialog is up, so `seen` has to outlive the answers
// object.
ModalAnswer::Step PressButton(QMessageBox::StandardButton which, SeenDialog* seen)
{
    return [which, seen](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->hasAbort = box->button(QMessageBox::Abort) != nullptr;
        // Comes last because the click closes the box; title, text and buttons are copied before
        // that.
        box->button(which)->click();
    };
}

// Throws for QEvent::User and passes other events on, so the exception leaves a real event handler
// at a moment the test chooses.
class Thrower : public QObject {
public:
    explicit Thrower(std::string message = "Disk full") : FMessage(std::move(message)) {}
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User)
            throw std::runtime_error(FMessage);
        return QObject::event(e);
    }
    std::string FMessage;
};

} // namespace

TEST(DefaultHandler, TextAddsAFullStopOnlyWhenMissing)
{
    EXPECT_EQ(TApplication::ExceptionText("Disk full"),
              "Disk full.\n\nPress OK to ignore and risk data corruption.\nPress Abort to kill the program.");
    EXPECT_EQ(TApplication::ExceptionText("Disk full."),
              "Disk full.\n\nPress OK to ignore and risk data corruption.\nPress Abort to kill the program.");
}

TEST(DefaultHandler, AnExceptionLeavingAnEventHandlerShowsTheDialogAndOkGoesOn)
{
    SeenDialog seen;
    ModalAnswer answers;
    answers.then(PressButton(QMessageBox::Ok, &seen)).start();
    Thrower thrower;
    // The event queue takes ownership of the posted event, which is why it is allocated with new.
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    QCoreApplication::processEvents();
    EXPECT_TRUE(answers.finished());
    EXPECT_EQ(seen.title, "app_test");
    EXPECT_EQ(seen.text, TApplication::ExceptionText("Disk full"));
    EXPECT_TRUE(seen.hasAbort);
}

TEST(DefaultHandler, ProtectRoutesAnExceptionToTheSameDialog)
{
    SeenDialog seen;
    ModalAnswer answers;
    answers.then(PressButton(QMessageBox::Ok, &seen)).start();
    bool after = false;
    // The zero timer makes Protect() run inside event processing. `after` shows that Protect()
    // returns to its caller once OK is pressed.
    QTimer::singleShot(0, [&] {
        Protect([] { throw std::logic_error("Broken."); });
        after = true;
    });
    QCoreApplication::processEvents();
    EXPECT_TRUE(after);
    EXPECT_EQ(seen.text, TApplication::ExceptionText("Broken."));
}

TEST(DefaultHandler, EscapeAnswersOkAndNeverKillsTheProgram)
{
    ModalAnswer answers;
    answers.then(answer::closeByFrame()).start();
    QTimer::singleShot(0, [] { Protect([] { throw std::runtime_error("x"); }); });
    QCoreApplication::processEvents();
    // Reaching this line at all shows that closing the box did not end the program.
    EXPECT_TRUE(answers.finished());
}

TEST(DefaultHandler, AbortEndsTheProgramAtOnceWithExitCodeZero)
{
    // Abort would take the test program down with it, so a second process presses it.
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--throw-and-abort")});
    ASSERT_TRUE(child.waitForFinished(30000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    // ThrowAndAbort() returns 3 if it gets past the dialog, so 0 can't come from that path.
    EXPECT_EQ(child.exitCode(), 0);
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    EXPECT_TRUE(out.contains("dialog: Thrown in a handler.")) << out.toStdString();
    EXPECT_FALSE(out.contains("after the handler")) << out.toStdString();
}

TEST(ShowMessage, ShowsTheTextWithOneOkButton)
{
    QStringList texts;
    int buttons = 0;
    ModalAnswer answers;
    answers
        .then([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            buttons = int(box->buttons().size());
            // acceptMessage() returns a step, which is run here by hand so that the buttons are
            // counted before the box closes.
            answer::acceptMessage(&texts)(modal);
        })
        .start();
    // Returns once the box is answered, so the results can be checked right after it.
    ShowMessage("No records");
    EXPECT_EQ(texts, QStringList{"No records"});
    EXPECT_EQ(buttons, 1);
}

namespace {

// The child of the Abort test: throws from an event handler and presses Abort.
int ThrowAndAbort()
{
    ModalAnswer answers;
    answers
        .then([](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            // Prints the first line of the text, which already has the full stop added: "Thrown in
            // a handler."
            std::printf("dialog: %s\n", box ? box->text().section('\n', 0, 0).toUtf8().constData() : "none");
            // Output to a pipe is buffered, and Abort may end the process without writing it out,
            // so the line is flushed before the click.
            std::fflush(stdout);
            box->button(QMessageBox::Abort)->click();
        })
        .start();
    Thrower thrower("Thrown in a handler");
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    QCoreApplication::processEvents();
    // Reached if the program survives Abort. The parent test looks for this line and for the exit
    // code 3.
    std::printf("after the handler\n");
    return 3;
}

} // namespace

int main(int argc, char** argv)
{
    // Test discovery runs the binary without ctest's environment.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform when the application object is created, so the variable is set before
    // this. Both paths below need the object for their dialogs.
    TApplication app(argc, argv);
    if (argc > 1 && std::string(argv[1]) == "--throw-and-abort")
        return ThrowAndAbort();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
