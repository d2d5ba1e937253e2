#include "modules/setupbox/preferences.h"

#include <algorithm>
#include <cctype>

namespace kap::setup {

namespace {

bool ReadFlagOr(const GameStore& store, const char* name, bool fallback) {
  try {
    return store.HasValue(name) ? store.ReadFlag(name) : fallback;
  } catch (const StoreError&) {
    return fallback;
  }
}

int ReadIntOr(const GameStore& store, const char* name, int fallback) {
  try {
    return store.HasValue(name) ? store.ReadInt(name) : fallback;
  } catch (const StoreError&) {
    return fallback;
  }
}

bool IsLoopback(std::string_view host) {
  return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

bool ValidHostName(std::string_view host) {
  if (host.empty() || host.size() > 253) return false;
  if (host == "[::1]") return true;
  std::size_t label = 0;
  for (const char c : host) {
    if (c == '.') {
      if (label == 0) return false;
      label = 0;
      continue;
    }
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
    if (++label > 63) return false;
  }
  return label != 0;
}

// The stored pause as the dialog offers it; the card room's 3000 when missing.
int ShownCardPause(const GameStore& store) {
  return std::clamp(ReadIntOr(store, kCardPauseValue, 3000), kCardPauseMin, kCardPauseMax);
}

}  // namespace

Preferences ReadPreferences(GameStore& store) {
  Preferences p;
  store.OpenGameStore(true);
  p.update_period = store.ReadText("UpdatePeriod");
  if (p.update_period != "everyweek" && p.update_period != "everymonth") {
    p.update_period = "everytime";
  }
  p.period_date = ReadIntOr(store, "PeriodDate", 1);
  p.update_server = store.ReadText(kUpdateServerValue);
  p.records_server = store.ReadText(kRecordsServerValue);
  p.card_pause_ms = ShownCardPause(store);
  if (store.OpenKey(kUserToolsKey, false)) {
    p.rating = ReadFlagOr(store, "Rating", false);
    p.speed = ReadFlagOr(store, "Speed", false);
    p.resaving = ReadFlagOr(store, "Resaving", false);
    p.animation = ReadFlagOr(store, "Animation", false);
    p.music = ReadFlagOr(store, "Music", false);
    p.screen = ReadFlagOr(store, "Screen", false);
    p.variant = std::clamp(ReadIntOr(store, "Variant", 2), 1, 4);
    p.comp_level = std::clamp(ReadIntOr(store, "CompLevel", 2), 1, 3);
  }
  const int max_day = p.update_period == "everyweek" ? 7 : 31;
  p.period_date = std::clamp(p.period_date, 1, max_day);
  store.OpenGameStore(true);
  return p;
}

void WritePreferences(GameStore& store, const Preferences& p) {
  store.OpenGameStore(true);
  store.WriteText("UpdatePeriod", p.update_period);
  if (p.update_period != "everytime") store.WriteInt("PeriodDate", p.period_date);
  if (!p.update_server.empty() || store.HasValue(kUpdateServerValue)) {
    store.WriteText(kUpdateServerValue, p.update_server);
  }
  store.WriteText(kRecordsServerValue, p.records_server);
  // A stored pause outside the offered range (0 runs the room without
  // waiting) stays as it is unless the person chose another.
  if (ShownCardPause(store) != p.card_pause_ms) store.WriteInt(kCardPauseValue, p.card_pause_ms);
  store.OpenKey(kUserToolsKey, true);
  store.WriteFlag("Rating", p.rating);
  store.WriteFlag("Speed", p.speed);
  store.WriteFlag("Resaving", p.resaving);
  store.WriteFlag("Animation", p.animation);
  store.WriteFlag("Music", p.music);
  store.WriteFlag("Screen", p.screen);
  store.WriteInt("Variant", p.variant);
  store.WriteInt("CompLevel", p.comp_level);
  store.OpenGameStore(true);
}

std::optional<std::string> AddressProblem(std::string_view url) {
  for (const char c : url) {
    if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7F) {
      return "в адресе пробел или недопустимый знак";
    }
  }
  bool https = false;
  if (url.starts_with("https://")) {
    https = true;
    url.remove_prefix(8);
  } else if (url.starts_with("http://")) {
    url.remove_prefix(7);
  } else {
    return "адрес должен начинаться с https://";
  }
  const std::string_view authority = url.substr(0, url.find_first_of("/?#"));
  if (authority.find('@') != std::string_view::npos) return "имя пользователя в адресе не нужно";
  std::string_view host = authority;
  std::string_view port;
  if (host.starts_with("[")) {
    const auto close = host.find(']');
    if (close == std::string_view::npos) return "неверный адрес узла";
    port = host.substr(close + 1);
    host = host.substr(0, close + 1);
  } else if (const auto colon = host.find(':'); colon != std::string_view::npos) {
    port = host.substr(colon);
    host = host.substr(0, colon);
  }
  if (!ValidHostName(host)) return "неверное имя сервера";
  if (!port.empty()) {
    if (!port.starts_with(":") || port.size() < 2 || port.size() > 6) return "неверный порт";
    int value = 0;
    for (const char c : port.substr(1)) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return "неверный порт";
      value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 65535) return "неверный порт";
  }
  if (!https && !IsLoopback(host)) return "без https:// можно только адрес этого компьютера";
  return std::nullopt;
}

std::optional<std::string> PreferencesProblem(const Preferences& p, bool update_server_required) {
  if (p.variant < 1 || p.variant > 4) return "Вариант лотереи: от 1 до 4.";
  if (p.comp_level < 1 || p.comp_level > 3) return "Уровень компьютера: от 1 до 3.";
  if (p.card_pause_ms < kCardPauseMin || p.card_pause_ms > kCardPauseMax) {
    return "Пауза в казино: от 0,5 до 3 секунд.";
  }
  if (p.update_period == "everyweek") {
    if (p.period_date < 1 || p.period_date > 7) return "Выберите день недели для проверки.";
  } else if (p.update_period == "everymonth") {
    if (p.period_date < 1 || p.period_date > 31) return "День месяца: от 1 до 31.";
  } else if (p.update_period != "everytime") {
    return "Выберите, когда проверять обновления.";
  }
  if (p.update_server.empty()) {
    if (update_server_required) return "Сервер обновлений: укажите адрес.";
  } else if (const auto why = AddressProblem(p.update_server)) {
    return "Сервер обновлений: " + *why + ".";
  }
  if (!p.records_server.empty()) {
    if (const auto why = AddressProblem(p.records_server)) return "Сервер рекордов: " + *why + ".";
  }
  return std::nullopt;
}

std::vector<std::string> LaterEffects(const Preferences& b, const Preferences& a) {
  std::vector<std::string> notes;
  auto next_start = [&](bool changed, const char* what) {
    if (changed) notes.push_back(std::string(what) + " — после перезапуска игры");
  };
  next_start(a.rating != b.rating, "шкалы рейтинга");
  next_start(a.speed != b.speed, "скорость фишек");
  next_start(a.music != b.music, "звуковые эффекты");
  next_start(a.screen != b.screen, "режим экрана");
  next_start(a.variant != b.variant, "вариант лотереи");
  next_start(a.update_period != b.update_period || a.period_date != b.period_date,
             "расписание обновлений");
  if (a.comp_level != b.comp_level) notes.push_back("уровень компьютера — со следующей новой игры");
  return notes;
}

}  // namespace kap::setup
