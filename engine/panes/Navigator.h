#pragma once
// The back and forward history of the locations a pane has shown. It holds paths only: the pane
// decides in OnNavigating whether a step may be taken and takes it there.
#include <QString>
#include <QStringList>

#include <functional>

class QObject;

class TNavigator
{
public:
    /// Asked before a step with the location the step leads to; clearing Allow refuses it.
    using TNavigatingEvent = std::function<void(TNavigator *Sender, const QString &ATargetLocation, bool &Allow)>;

    explicit TNavigator(const QString &AInitialLocation = QString());

    int BackCount() const { return static_cast<int>(FBack.size()); }
    int ForwardCount() const { return static_cast<int>(FForward.size()); }
    /// Entry by index, 0 the nearest.
    const QString &GetBackItems(int AIndex) const { return FBack.at(AIndex); }
    const QString &GetForwardItems(int AIndex) const { return FForward.at(AIndex); }

    /// Steps back or forward by ASteps entries; nothing while locked or when refused.
    void GoBack(int ASteps = 1) { Step(FBack, FForward, ASteps); }
    void GoForward(int ASteps = 1) { Step(FForward, FBack, ASteps); }

    const QString &Location() const { return FLocation; }
    /// Records the current location in the back list and clears the forward list; a location
    /// equal to the current one (case-sensitive) records nothing.
    void SetLocation(const QString &AValue);

    int MaxCount() const { return FMaxCount; }
    /// Negative values are ignored; both lists are trimmed to the new count.
    void SetMaxCount(int AValue);

    /// Forgets both lists, even while locked.
    void Reset(const QString &ALocation);

    void Lock() { ++FLocked; }
    void Unlock();
    bool Locked() const { return FLocked > 0; }

    TNavigatingEvent OnNavigating;
    /// Two slots for the owner (a tab's own Back and Forward buttons); never read here.
    QObject *BackObj = nullptr;
    QObject *ForwardObj = nullptr;

private:
    void Step(QStringList &AFrom, QStringList &ATo, int ASteps);
    void Trim(QStringList &AList) const;

    QStringList FBack;    // newest first
    QStringList FForward; // nearest first
    QString FLocation;
    int FMaxCount = 10;
    int FLocked = 0;
};
