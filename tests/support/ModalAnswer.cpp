#include "ModalAnswer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

ModalAnswer& ModalAnswer::then(Step step)
{
    m_steps.push_back(std::move(step));
    return *this;
}

void ModalAnswer::start(int timeoutMs)
{
    m_deadline = QDateTime::currentMSecsSinceEpoch() + timeoutMs;
    QTimer::singleShot(0, &m_guard, [this] { poll(); });
}

void ModalAnswer::poll()
{
    if (finished() || QDateTime::currentMSecsSinceEpoch() > m_deadline)
        return;
    QWidget* modal = QApplication::activeModalWidget();
    // A window counts once it is still the active modal one at the next poll:
    // a dialog shows through for a moment while the window above it closes.
    const bool steady = modal && modal == m_candidate;
    m_candidate = modal;
    if (steady && modal != m_last && modal->isVisible()) {
        m_candidate = nullptr;
        m_last = modal;
        Step step = m_steps[m_next++];
        // Act after the modal loop has settled, never inside show().
        QTimer::singleShot(0, modal, [step, modal] { step(modal); });
    }
    QTimer::singleShot(10, &m_guard, [this] { poll(); });
}

QString ModalAnswer::messageText(QWidget* modal)
{
    if (auto* box = qobject_cast<QMessageBox*>(modal))
        return box->text();
    return {};
}

namespace answer {
ModalAnswer::Step acceptMessage(QStringList* texts)
{
    return [texts](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (texts)
            texts->append(box ? box->text() : QStringLiteral("<not a message box: %1>").arg(modal->objectName()));
        if (box) {
            QAbstractButton* b = box->defaultButton();
            if (!b && !box->buttons().isEmpty())
                b = box->buttons().first();
            if (b)
                b->click();
            else
                box->accept();
        } else {
            modal->close();
        }
    };
}

ModalAnswer::Step closeByFrame()
{
    return [](QWidget* modal) { modal->close(); };
}
} // namespace answer
