#pragma once
// TApplication: the program's application object on QApplication. It owns the
// main form, runs the event loop, and is the one default handler for every
// exception that leaves an event handler: a dialog with the message and the
// choice to go on (OK) or to end the program at once (Abort, exit code 0).
#include <QApplication>
#include <QString>
#include <QWidget>
#include <exception>
#include <memory>
#include <string>

class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    void Initialize();
    // Creates a form and stores it in ref; the first form created becomes the
    // main form, which the application owns and destroys with itself.
    template <class TForm>
    void CreateForm(TForm*& ref)
    {
        auto form = std::make_unique<TForm>();
        ref = form.get();
        if (!FMainForm)
            FMainForm = std::move(form);
        else
            form.release()->setAttribute(Qt::WA_DeleteOnClose);
    }
    // Shows the main form and runs the event loop until it has closed.
    int Run();

    QWidget* MainForm() const { return FMainForm.get(); }
    // The program file's name without folder and extension.
    QString Title() const;

    // Call inside a catch block: shows the default dialog for the exception
    // being handled. OK returns; Abort ends the program with exit code 0.
    void HandleException() noexcept;
    void ShowException(const QString& message) noexcept;
    // The text of the default dialog for an exception's message.
    static QString ExceptionText(const QString& message);

    bool notify(QObject* receiver, QEvent* event) override;

private:
    std::unique_ptr<QWidget> FMainForm;
    bool FShowingException = false;
};

extern TApplication* Application;

// Runs f; an exception that leaves it goes to the application's default
// handler instead of unwinding through the toolkit's frames.
template <class F>
void Protect(F&& f) noexcept
{
    try {
        f();
    } catch (...) {
        if (Application)
            Application->HandleException();
        else
            std::terminate();
    }
}

// A modal message box with the text and an OK button.
void ShowMessage(const QString& text);
inline void ShowMessage(const std::string& text) { ShowMessage(QString::fromStdString(text)); }
inline void ShowMessage(const char* text) { ShowMessage(QString::fromUtf8(text)); }
