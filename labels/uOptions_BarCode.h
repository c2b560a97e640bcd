#pragma once
// What the two label option dialogs share: the layout, the font lists, the
// query of the chosen items and the building of one label page per item into
// the main window's report, followed by the preview. The 12 mm and 9 mm
// dialogs differ only in their form name, caption and page builder.
#include "ModalResult.h"
#include "Orm.h"
#include "ui_uOptions_BarCode.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class TOrmStock;
class TfrxReport;

// True when the text is decimal IDs joined by single commas and nothing else.
bool IsIDList(const QString& ids);

class TOptions_BarCode : public QDialog {
    Q_OBJECT
public:
    // Appends one label page to the report (AddLabelPage12mm, AddLabelPage9mm).
    using TPageBuilder = long double (*)(TfrxReport& Report, const QString& Line1, const QString& Barcode,
                                         const QString& Line2, const QString& TextFont, const QString& BarFont,
                                         bool TextBold, bool BarBold, int32_t FontSize, long double Ratio);

    // The font families the system offers, in any order; tests put a list of
    // their own in its place.
    static QStringList (*FontFamilies)();
    // The screen's fonts as the font boxes list them: each family once by its
    // plain name (without the foundry Qt adds), sorted by name.
    static QStringList ScreenFonts();

    ~TOptions_BarCode() override;

    // The components of the dialog's layout.
    Ui::Options_BarCode ui;

    // Shows the dialog modally and answers its modal result.
    int ShowModal();

    void FormCreate();
    void FormDestroy();
    void sbtn_OkClick();
    void sbtn_CancelClick();

public slots:
    // Escape and the window frame's close button cancel.
    void reject() override;

protected:
    TOptions_BarCode(const QString& formName, TPageBuilder builder, QWidget* owner);

    // Creates a dialog of class D, shows it modally for the ID list and
    // answers its modal result; the dialog goes on every path.
    template <class D>
    static int Run(const QString& caption, const QString& IDs)
    {
        const auto dialog = std::make_unique<D>();
        dialog->setWindowTitle(caption);
        dialog->FIDs = IDs;
        return dialog->ShowModal();
    }

private:
    // The number of records fetched for FIDs, or -1 when no list came back.
    int LoadRecords();
    // True when the pages were built and the preview was shown.
    bool BuildReport();

    TPageBuilder FBuilder;
    // The decimal IDs of the chosen items joined by commas.
    QString FIDs;
    // The records of the last query.
    std::unique_ptr<TObjectList<TOrmStock>> FRecords;
};
