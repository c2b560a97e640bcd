#include "PrintDialogSupport.h"

#include "frxPreview.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>

QString PrintThroughDialog(TfrxPreviewForm& preview, const QString& queue)
{
    QString chosen;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        answer.stop();
        if (!queue.isEmpty())
            if (auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers")))
                printers->setCurrentIndex(printers->findText(queue));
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
