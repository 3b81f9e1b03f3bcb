#pragma once
// The benchmarks' application: it lets a benchmark look at the game before and after each
// delivery that the event loop makes, so that a figure can tell an event by what it did rather
// than by how it arrived.

#include <QApplication>

namespace kelmora::bench {

class DeliveryWatch {
public:
    virtual void BeforeDelivery() = 0;
    virtual void AfterDelivery() = 0;

protected:
    ~DeliveryWatch() = default;
};

class BenchApplication final : public QApplication {
public:
    using QApplication::QApplication;

    static BenchApplication& Instance() { return *static_cast<BenchApplication*>(QCoreApplication::instance()); }
    void SetWatch(DeliveryWatch* watch) { m_watch = watch; }

    bool notify(QObject* receiver, QEvent* event) override {
        // Only the outermost delivery: what a handler sends on the way is part of its event.
        if (m_watch == nullptr || m_depth > 0) return QApplication::notify(receiver, event);
        DeliveryWatch* watch = m_watch;
        watch->BeforeDelivery();
        ++m_depth;
        const bool result = QApplication::notify(receiver, event);
        --m_depth;
        if (m_watch == watch) watch->AfterDelivery();
        return result;
    }

private:
    DeliveryWatch* m_watch = nullptr;
    int m_depth = 0;
};

}  // namespace kelmora::bench
