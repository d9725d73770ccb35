#pragma once
// Counting tokens that limit how many transfers of one protocol family run at once.
#include <array>
#include <memory>
#include <mutex>

/// A fixed number of tokens, shared between threads. Taking never waits; giving back never
/// raises the count above the maximum, so a token returned twice cannot widen the limit.
class TTokenPool
{
public:
    explicit TTokenPool(int AMaximum);

    /// Takes one token when one is free; false when the pool is exhausted.
    bool TryAcquire();
    /// Gives one token back; false (and no change) when the pool is already full.
    bool Release();

    int Available() const;
    int Maximum() const { return FMaximum; }

private:
    const int FMaximum;
    mutable std::mutex FMutex;
    int FAvailable;
};

enum class TTokenFamily
{
    tfFTP,     // FTP, FTPS and FTPES share one limit
    tfSFTP,
    tfDropbox,
};

/// One pool per family. The pools exist from Create until Reset; a thread that still holds a
/// token of a pool that was reset gives it back to the current pool, if any, never above its
/// maximum.
class TTokenPools
{
public:
    /// Makes the pool of the family with AMaximum tokens unless it exists already.
    void Create(TTokenFamily AFamily, int AMaximum);
    /// Forgets every pool; the next Create starts with full counts.
    void Reset();

    /// False when the family has no pool or its pool is exhausted.
    bool TryAcquire(TTokenFamily AFamily);
    /// Gives one token back to the family's pool; false when there is none or it is full.
    bool Release(TTokenFamily AFamily);

    /// The family's pool, or nullptr when it does not exist.
    std::shared_ptr<TTokenPool> Pool(TTokenFamily AFamily) const;

private:
    static constexpr std::size_t FamilyCount = 3;
    mutable std::mutex FMutex;
    std::array<std::shared_ptr<TTokenPool>, FamilyCount> FPools;
};
