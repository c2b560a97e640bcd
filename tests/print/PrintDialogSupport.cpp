/*
 * Operates the print dialog and its driver options dialog from code. Both helpers face the same
 * problem: the call that opens a dialog does not return until it closes. Each therefore starts a
 * timer first, whose handler runs in the dialog's event loop, makes the choices and accepts.
 * ChooseDriverOption can be called from the choose callback of PrintThroughDialog.
 */
#include "PrintDialogSupport.h"

#include "frxPreview.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>

// An empty queue keeps the printer the dialog has preselected, and choose may be empty. The answer
// is the printer name at acceptance, or an empty string if no print dialog was met.
QString PrintThroughDialog(TfrxPreviewForm& preview, const QString& queue,
                           const std::function<void(QPrintDialog*)>& choose)
{
    QString chosen;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Stopped before anything else, because choose may open another dialog whose event loop
        // would let this timer fire again.
        answer.stop();
        if (!queue.isEmpty())
            if (auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers")))
                printers->setCurrentIndex(printers->findText(queue));
        if (choose)
            choose(dialog);
        chosen = dialog->printer()->printerName();
        dialog->accept();
    });
    answer.start(20);
    preview.Print();
    return chosen;
}

QStringList PdfFiles(const QString& dir)
{
    return QDir(dir).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
}

// Answers true only if both the option and the choice were found. The options dialog is accepted
// in either case, as click() would not return otherwise.
bool ChooseDriverOption(QPrintDialog* dialog, const QString& option, const QString& choice)
{
    auto* properties = dialog->findChild<QPushButton*>(QStringLiteral("properties"));
    if (!properties)
        return false;
    bool found = false;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        // Until the options open, the print dialog itself is the active modal widget, so wait for
        // a different one.
        if (!modal || modal == dialog)
            return;
        answer.stop();
        // Each driver option is a label followed by the box of its choices.
        for (QLabel* label : modal->findChildren<QLabel*>()) {
            if (!label->text().startsWith(option))
                continue;
            const QObjectList& siblings = label->parent()->children();
            const qsizetype at = siblings.indexOf(label);
            // Takes the first combo box after the label, whether a sibling itself or nested in
            // one, and stops there, so that a later option's box is not changed by mistake.
            for (qsizetype i = at + 1; i < siblings.size() && !found; ++i) {
                auto* box = qobject_cast<QComboBox*>(siblings[i]);
                if (!box)
                    if (auto* w = qobject_cast<QWidget*>(siblings[i]))
                        box = w->findChild<QComboBox*>();
                if (!box)
                    continue;
                const int index = box->findText(choice);
                if (index >= 0) {
                    box->setCurrentIndex(index);
                    found = true;
                }
                break;
            }
        }
        static_cast<QDialog*>(modal)->accept();
    });
    answer.start(20);
    properties->click();
    return found;
}
