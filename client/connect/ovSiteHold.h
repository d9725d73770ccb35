#pragma once
// A site entry kept across a wait (a connect, a modal question): the site manager may reload the
// site lists meanwhile, which frees every entry. The hold follows its entry to the one that
// stands for it afterwards, as the pane's connections do.
class TRemoteExplorer;
class TRemoteServerInfo;

class TSiteHold
{
public:
    TSiteHold(TRemoteExplorer &APane, TRemoteServerInfo *ASite);
    ~TSiteHold();
    TSiteHold(const TSiteHold &) = delete;
    TSiteHold &operator=(const TSiteHold &) = delete;

    TRemoteServerInfo *Site() const { return FSite; }

private:
    TRemoteExplorer &FPane;
    TRemoteServerInfo *FSite;
};
