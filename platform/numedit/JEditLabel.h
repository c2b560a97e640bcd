#pragma once
// TJEditLabel: the caption of a labelled edit. The label is a sibling of the
// edit (a child of the same parent) standing LabelSpacing pixels to the left
// of the edit's rectangle, centred on it vertically, so a form places the edit
// and the label follows it: moves, resizes, shows, hides and enabling.
// The label's buddy is the edit.
#include <QLabel>
#include <QObject>
#include <QPointer>

#include <memory>

class TJEditLabel : public QObject {
    Q_OBJECT

public:
    explicit TJEditLabel(QWidget* edit);
    ~TJEditLabel() override;
    TJEditLabel(const TJEditLabel&) = delete;
    TJEditLabel& operator=(const TJEditLabel&) = delete;

    QLabel* Label() const { return FLabel; }

    QString Caption() const;
    void SetCaption(const QString& caption);

    int Spacing() const { return FSpacing; }
    void SetSpacing(int spacing);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Place();
    void FollowParent();

    QWidget* FEdit;
    QPointer<QLabel> FLabel;
    int FSpacing = 6;
};

// The label's side of a labelled edit class: inherit it after the edit class
// and pass `this`; the label goes when the edit goes.
class TJLabelHost {
public:
    QLabel* EditLabel() const { return FLabel->Label(); }
    QString LabelCaption() const { return FLabel->Caption(); }
    void SetLabelCaption(const QString& caption) { FLabel->SetCaption(caption); }
    int LabelSpacing() const { return FLabel->Spacing(); }
    void SetLabelSpacing(int spacing) { FLabel->SetSpacing(spacing); }

protected:
    explicit TJLabelHost(QWidget* edit)
        : FLabel(std::make_unique<TJEditLabel>(edit))
    {
    }
    ~TJLabelHost() = default;

private:
    std::unique_ptr<TJEditLabel> FLabel;
};
