#pragma once
// Answers modal windows from a test. Each step waits until a modal widget is
// active (or a named top-level window is visible), lets the test inspect it and
// then act on it; steps run in order from the event loop of whatever modal
// run is active.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class ModalAnswer {
public:
    using Step = std::function<void(QWidget* modal)>;

    // Queues a step for the next active modal widget that is not the one the
    // previous step handled (a destroyed window never counts as that one).
    ModalAnswer& then(Step step);
    // Starts polling; call before the code that opens the first modal window.
    void start(int timeoutMs = 20000);
    // True when every queued step ran.
    bool finished() const { return m_next >= m_steps.size(); }
    size_t stepsDone() const { return m_next; }

    // Texts of message boxes seen by the helper below, in order.
    static QString messageText(QWidget* modal);

private:
    void poll();
    std::vector<Step> m_steps;
    size_t m_next = 0;
    QPointer<QWidget> m_last;
    QPointer<QWidget> m_candidate;
    // Context of the polling timers: they stop when this object goes.
    QObject m_guard;
    qint64 m_deadline = 0;
};

// Convenience steps.
namespace answer {
// Presses the message box's default (or only) button and records its text.
ModalAnswer::Step acceptMessage(QStringList* texts = nullptr);
// Closes the modal window as the window frame's close button does.
ModalAnswer::Step closeByFrame();
} // namespace answer
