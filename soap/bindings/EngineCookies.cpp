/*
 * Keeps the engine's singly linked cookie list, whose nodes and texts this file makes with malloc
 * or calloc and frees with std::free. KeepEngineCookie finds a cookie by name, domain and path,
 * then removes, updates or prepends it. CopyEngineCookies makes a deep copy that
 * RestoreEngineCookies later hands back to the engine, which then owns it.
 */
#include "EngineCookies.h"

#include <cstdlib>
#include <cstring>

#include "stdsoap2.h"

namespace kv::wire {
namespace {

// A copy the runtime frees as its own; null when there is no memory.
char *Copy(std::string_view text) {
  char *copy = static_cast<char *>(std::malloc(text.size() + 1));
  if (!copy) return nullptr;
  std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  return copy;
}

bool Same(const char *kept, std::string_view text) {
  // A null kept text matches only an empty one, so a cookie stored without a domain matches a
  // Set-Cookie that gives none.
  return kept ? std::string_view(kept) == text : text.empty();
}

// A copy of a text the runtime may hold as null.
bool CopyText(const char *text, char *&copy) {
  copy = text ? Copy(text) : nullptr;
  return !text || copy;
}

void Free(struct soap_cookie *cookie) {
  std::free(cookie->name);
  std::free(cookie->value);
  std::free(cookie->domain);
  std::free(cookie->path);
  std::free(cookie);
}

}  // namespace

bool KeepEngineCookie(struct soap *engine, const SetCookie &cookie) {
  std::string_view path = cookie.path;
  // Only one slash goes: "/api" is kept and compared as "api", and "/" as the empty path.
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  int count = 0;
  // at points at the link that holds the current node, so unlinking through it works for the
  // list's head and for any later node alike; count ends as the list's length when nothing
  // matches.
  struct soap_cookie **at = &engine->cookies;
  for (; *at; at = &(*at)->next, ++count)
    if (Same((*at)->name, cookie.name) && Same((*at)->domain, cookie.domain) && Same((*at)->path, path)) break;
  struct soap_cookie *kept = *at;
  if (cookie.ends) {
    if (kept) {
      *at = kept->next;
      Free(kept);
    }
    return true;
  }
  char *value = Copy(cookie.value);
  if (!value) return false;
  if (kept) {
    std::free(kept->value);
    kept->value = value;
    kept->modified = 1;
    return true;
  }
  // Only a new cookie is limited; a full list still returns true, the cookie dropped.
  if (count >= engine->cookie_max) {
    std::free(value);
    return true;
  }
  auto *added = static_cast<struct soap_cookie *>(std::calloc(1, sizeof(struct soap_cookie)));
  if (!added) {
    std::free(value);
    return false;
  }
  added->value = value;
  added->name = Copy(cookie.name);
  added->path = Copy(path);
  added->domain = cookie.domain.empty() ? nullptr : Copy(cookie.domain);
  // Name and path are always copied, an empty one as ""; Free passes any null field to std::free,
  // which ignores it.
  if (!added->name || !added->path || (!cookie.domain.empty() && !added->domain)) {
    Free(added);
    return false;
  }
  added->maxage = -1;
  added->session = 1;
  added->env = 1;
  added->modified = 1;
  added->next = engine->cookies;
  engine->cookies = added;
  return true;
}

bool CopyEngineCookies(const struct soap *engine, struct soap_cookie *&copy) {
  copy = nullptr;
  struct soap_cookie **tail = &copy;
  for (const struct soap_cookie *at = engine->cookies; at; at = at->next) {
    auto *made = static_cast<struct soap_cookie *>(std::calloc(1, sizeof(struct soap_cookie)));
    if (!made) {
      FreeEngineCookies(copy);
      copy = nullptr;
      return false;
    }
    *made = *at;
    made->next = nullptr;
    // The copied pointers still belong to the engine: they are cleared before the texts are
    // copied, so a failed copy frees only the copy's own memory.
    made->name = made->value = made->domain = made->path = nullptr;
    *tail = made;
    tail = &made->next;
    if (!CopyText(at->name, made->name) || !CopyText(at->value, made->value) ||
        !CopyText(at->domain, made->domain) || !CopyText(at->path, made->path)) {
      FreeEngineCookies(copy);
      copy = nullptr;
      return false;
    }
  }
  return true;
}

void RestoreEngineCookies(struct soap *engine, struct soap_cookie *copy) {
  // The engine now owns copy; its caller must not free it again.
  FreeEngineCookies(engine->cookies);
  engine->cookies = copy;
}

void FreeEngineCookies(struct soap_cookie *copy) {
  while (copy) {
    struct soap_cookie *next = copy->next;
    Free(copy);
    copy = next;
  }
}

}  // namespace kv::wire
