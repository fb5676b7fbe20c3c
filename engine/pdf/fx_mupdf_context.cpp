#include "engine/pdf/fx_mupdf_context.h"

#include <cstdio>
#include <mutex>

namespace engine::detail {
namespace {

std::mutex g_locks[FZ_LOCK_MAX];

void LockCallback(void*, int lock) { g_locks[lock].lock(); }
void UnlockCallback(void*, int lock) { g_locks[lock].unlock(); }

// Trivially destructible, so that messages flushed while the thread's context
// is being dropped at thread exit still land in valid storage.
thread_local char t_last_message[512];

// MuPDF would print warnings and errors to stderr; keep the latest instead so
// that callers can report it the way they ask for.
void KeepMessage(void*, const char* message) {
  std::snprintf(t_last_message, sizeof t_last_message, "%s", message ? message : "");
}

fz_context* BaseContext() {
  static fz_locks_context locks = {nullptr, LockCallback, UnlockCallback};
  static fz_context* base = [] {
    fz_context* ctx = fz_new_context(nullptr, &locks, FZ_STORE_DEFAULT);
    if (ctx) {
      fz_set_warning_callback(ctx, KeepMessage, nullptr);
      fz_set_error_callback(ctx, KeepMessage, nullptr);
      fz_try(ctx) { fz_register_document_handlers(ctx); }
      fz_catch(ctx) {}
    }
    return ctx;
  }();
  return base;
}

struct ThreadContext {
  fz_context* ctx = nullptr;
  ~ThreadContext() {
    if (ctx) fz_drop_context(ctx);
  }
};

}  // namespace

fz_context* GetMuPDFContext() {
  thread_local ThreadContext holder;
  if (!holder.ctx) {
    fz_context* base = BaseContext();
    if (!base) return nullptr;
    holder.ctx = fz_clone_context(base);
    if (holder.ctx) {
      fz_set_warning_callback(holder.ctx, KeepMessage, nullptr);
      fz_set_error_callback(holder.ctx, KeepMessage, nullptr);
    }
  }
  return holder.ctx;
}

std::string GetLastMuPDFMessage() { return t_last_message; }

}  // namespace engine::detail
