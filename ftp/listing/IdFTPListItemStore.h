#pragma once
// Memory for the entries of one listing.
#include <cstddef>
#include <memory>
#include <vector>

/// Hands out the entries' memory from large blocks in order and frees it all at once: the
/// entries of a listing live as long as the listing, so each needs no heap block of its own.
class TIdFTPListItemStore
{
public:
    TIdFTPListItemStore() = default;
    TIdFTPListItemStore(const TIdFTPListItemStore &) = delete;
    TIdFTPListItemStore &operator=(const TIdFTPListItemStore &) = delete;

    /// Room for an object of at most the default new alignment.
    void *Allocate(std::size_t size, std::size_t align);
    /// Takes back the room last handed out when it is that place (an entry dropped at once);
    /// other places stay taken until Clear.
    void Release(void *place);
    /// Frees every block; the objects in them must be destroyed already.
    void Clear();

private:
    std::vector<std::unique_ptr<std::byte[]>> FBlocks;
    std::size_t FNextBlockSize = 0;
    std::byte *FNext = nullptr;
    std::byte *FEnd = nullptr;
    std::byte *FLast = nullptr;
};
