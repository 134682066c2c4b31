// The watchers of the program's application events see the kinds they asked for, newest first as
// Qt's application filters are called, and one that takes an event keeps it from the rest and from
// its receiver.
#include <QtTest>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/application.h"

using namespace ortex;

namespace {

using TLog = std::vector<std::string>;

class TWatcher : public QObject {
public:
    TWatcher(const char* name, TLog& log, bool takes) : FName(name), FLog(log), FTakes(takes) {}

    bool eventFilter(QObject*, QEvent* event) override {
        FLog.push_back(FName + " " + std::to_string(event->type()));
        return FTakes;
    }

private:
    std::string FName;
    TLog& FLog;
    bool FTakes;
};

// Starts a further watcher at the first event it sees.
class TStarter : public QObject {
public:
    TStarter(TLog& log, QObject* next, QEvent::Type kind) : FLog(log), FNext(next), FKind(kind) {}

    bool eventFilter(QObject*, QEvent* event) override {
        FLog.push_back("starter " + std::to_string(event->type()));
        if (FNext != nullptr) WatchApplicationEvents(std::exchange(FNext, nullptr), {FKind});
        return false;
    }

private:
    TLog& FLog;
    QObject* FNext;
    QEvent::Type FKind;
};

// Notes the events that reach it.
class TReceiver : public QObject {
public:
    explicit TReceiver(TLog& log) : FLog(log) {}

    bool event(QEvent* event) override {
        FLog.push_back("receiver " + std::to_string(event->type()));
        return QObject::event(event);
    }

private:
    TLog& FLog;
};

constexpr QEvent::Type Both = QEvent::LanguageChange;
constexpr QEvent::Type OlderOnly = QEvent::LocaleChange;

std::string Line(const char* who, QEvent::Type kind) { return std::string(who) + " " + std::to_string(kind); }

}  // namespace

class TEventWatchTest : public QObject {
    Q_OBJECT

private slots:
    void watchersSeeTheirKindsNewestFirstUntilOneTakesTheEvent() {
        struct TCase {
            const char* Name;
            bool NewerTakes;
            bool NewerDestroyed;
            QEvent::Type Kind;
            TLog Expected;
        };
        const std::vector<TCase> cases = {
            {"both see it, newest first", false, false, Both,
             {Line("newer", Both), Line("older", Both), Line("receiver", Both)}},
            {"the newer takes it", true, false, Both, {Line("newer", Both)}},
            {"a kind only the older watches", true, false, OlderOnly,
             {Line("older", OlderOnly), Line("receiver", OlderOnly)}},
            {"a destroyed watcher is left out", true, true, Both, {Line("older", Both), Line("receiver", Both)}},
            {"a kind nobody watches", false, false, QEvent::StyleChange, {Line("receiver", QEvent::StyleChange)}},
        };
        for (const TCase& test : cases) {
            TLog log;
            TWatcher older("older", log, false);
            auto newer = std::make_unique<TWatcher>("newer", log, test.NewerTakes);
            WatchApplicationEvents(&older, {Both, OlderOnly});
            WatchApplicationEvents(newer.get(), {Both});
            if (test.NewerDestroyed) newer.reset();
            TReceiver receiver(log);
            QEvent event(test.Kind);
            QCoreApplication::sendEvent(&receiver, &event);
            QVERIFY2(log == test.Expected, test.Name);
        }
    }

    // A watcher may start another watcher of the same kind while it sees an event, with watchers
    // destroyed earlier still on the list: every live watcher sees the event once (letting go of the
    // destroyed one then would move the others to new places), the new one from the next event on.
    void aWatcherStartedWhileAnEventIsHandedOutSeesTheNextOne() {
        TLog log;
        constexpr QEvent::Type kind = QEvent::FontChange;
        auto gone = std::make_unique<TWatcher>("gone", log, false);
        WatchApplicationEvents(gone.get(), {kind});
        TWatcher older("older", log, false);
        WatchApplicationEvents(&older, {kind});
        TWatcher started("started", log, false);
        TStarter starter(log, &started, kind);
        WatchApplicationEvents(&starter, {kind});
        gone.reset();
        TReceiver receiver(log);
        for (int round = 0; round < 2; ++round) {
            QEvent event(kind);
            QCoreApplication::sendEvent(&receiver, &event);
        }
        const TLog expected = {Line("starter", kind), Line("older", kind), Line("receiver", kind),
                               Line("started", kind), Line("starter", kind), Line("older", kind),
                               Line("receiver", kind)};
        QVERIFY(log == expected);
    }
};

QTEST_MAIN(TEventWatchTest)
#include "event_watch_qtest.moc"
