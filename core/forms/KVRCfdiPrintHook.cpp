/*
 * Keeps one process-wide function pointer, null until set, that threads may store and load
 * atomically.
 */
#include "core/forms/KVRCfdiPrintHook.h"

#include <atomic>

namespace kvr {

namespace {
std::atomic<TCfdiPrintEntry> gEntry{nullptr};
}

void SetCfdiAttachmentPrinter(TCfdiPrintEntry entry) { gEntry.store(entry); }
TCfdiPrintEntry CfdiAttachmentPrinter() { return gEntry.load(); }

}  // namespace kvr
