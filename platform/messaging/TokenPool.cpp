/*
 * Hands out counted tokens and refuses when none is free. TTokenPools finds the family's pool
 * under its own mutex, then takes or returns the token under that pool's mutex, so the two locks
 * are never held together.
 */
#include "platform/messaging/TokenPool.h"

#include <algorithm>

// A negative maximum becomes 0: such a pool grants nothing and takes nothing back.
TTokenPool::TTokenPool(int AMaximum) : FMaximum(std::max(AMaximum, 0)), FAvailable(FMaximum) {}

bool TTokenPool::TryAcquire()
{
    std::lock_guard lock(FMutex);
    if (FAvailable == 0)
        return false;
    --FAvailable;
    return true;
}

bool TTokenPool::Release()
{
    std::lock_guard lock(FMutex);
    if (FAvailable >= FMaximum)
        return false;
    ++FAvailable;
    return true;
}

int TTokenPool::Available() const
{
    std::lock_guard lock(FMutex);
    return FAvailable;
}

void TTokenPools::Create(TTokenFamily AFamily, int AMaximum)
{
    const auto index = static_cast<std::size_t>(AFamily);
    if (index >= FamilyCount)
        return;
    std::lock_guard lock(FMutex);
    // An existing pool keeps its maximum and its count, whatever AMaximum says.
    if (!FPools[index])
        FPools[index] = std::make_shared<TTokenPool>(AMaximum);
}

void TTokenPools::Reset()
{
    std::lock_guard lock(FMutex);
    FPools.fill(nullptr);
}

bool TTokenPools::TryAcquire(TTokenFamily AFamily)
{
    // The copied pointer keeps the pool alive if Reset runs before the token is taken.
    const std::shared_ptr<TTokenPool> pool = Pool(AFamily);
    return pool && pool->TryAcquire();
}

bool TTokenPools::Release(TTokenFamily AFamily)
{
    const std::shared_ptr<TTokenPool> pool = Pool(AFamily);
    return pool && pool->Release();
}

std::shared_ptr<TTokenPool> TTokenPools::Pool(TTokenFamily AFamily) const
{
    const auto index = static_cast<std::size_t>(AFamily);
    if (index >= FamilyCount)
        return nullptr;
    std::lock_guard lock(FMutex);
    return FPools[index];
}
