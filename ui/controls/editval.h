// The value edit: an edit item that shows and edits one number bound to a
// variable of a fixed type, with an optional up-down button (the spin)
// beside it.  Typed characters are filtered, the text is clamped to the
// range as the user types, and the spin adds its step to the value shown.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <type_traits>

#include "ui/controls/ctrl.h"
#include "platform/base/sjis.h"
#include "ui/controls/number_text.h"

// Value type codes: 0 char, 1 unsigned char, 2 short, 3 unsigned short,
// 4 int, 5 unsigned int, 6 float, 7 double, -1 any other type.
template <class T>
constexpr int GetValueType() {
  if constexpr (std::is_same_v<T, char>) return 0;
  else if constexpr (std::is_same_v<T, unsigned char>) return 1;
  else if constexpr (std::is_same_v<T, short>) return 2;
  else if constexpr (std::is_same_v<T, unsigned short>) return 3;
  else if constexpr (std::is_same_v<T, int>) return 4;
  else if constexpr (std::is_same_v<T, unsigned int>) return 5;
  else if constexpr (std::is_same_v<T, float>) return 6;
  else if constexpr (std::is_same_v<T, double>) return 7;
  else return -1;
}

namespace editval_detail {
struct Limits {
  long long low, high;
  bool bounded;
};
constexpr Limits kTypeLimits[] = {
    {-128, 127, true},       {0, 255, true},        {-32768, 32767, true},
    {0, 65535, true},        {-2147483648LL, 2147483647LL, true},
    {0, 4294967295LL, true}, {0, 0, false},         {0, 0, false},
};
inline Limits LimitsOf(int code) {
  return code >= 0 && code < 8 ? kTypeLimits[code] : Limits{0, 0, false};
}
}  // namespace editval_detail

// The lowest and highest value of a type code, converted to T (the limits
// of T itself for the codes without limits).
template <class T>
T ValueTypeMin(int code) {
  const auto limits = editval_detail::LimitsOf(code);
  return limits.bounded ? static_cast<T>(limits.low) : std::numeric_limits<T>::lowest();
}
template <class T>
T ValueTypeMax(int code) {
  const auto limits = editval_detail::LimitsOf(code);
  return limits.bounded ? static_cast<T>(limits.high) : std::numeric_limits<T>::max();
}

// The decimals a positive step has: 0.25 gives 2, 1.5 gives 1, 2.0 gives 0.
template <class T>
int CountDecimals(T step) {
  const int digits = CountDigits(static_cast<int>(step));
  char text[64];
  std::snprintf(text, sizeof text, "%.10lf", static_cast<double>(step));
  size_t length = std::strlen(text);
  for (int i = 0; i < 10 && length > 0 && text[length - 1] == '0'; ++i) --length;
  if (length > 0 && text[length - 1] == '.') return 0;
  const int decimals = static_cast<int>(length) - (digits + 1);
  return decimals < 0 ? 0 : decimals;
}

// Clamps in place; returns the value.
template <class T>
T ClampValue(T* value, T low, T high) {
  if (*value < low) *value = low;
  else if (*value > high) *value = high;
  return *value;
}

template <class T>
struct CTRL_SPIN_PARAM {
  WORD m_nId;
  HWND m_hBuddy;
  T* m_lpValue;
  T m_Step, m_Min, m_Max;
  void Set(unsigned id, HWND buddy, T* value, T step, T min, T max) {
    m_nId = static_cast<WORD>(id & 0xFFFF);
    m_hBuddy = buddy;
    m_lpValue = value;
    m_Step = step;
    m_Min = min;
    m_Max = max;
  }
};

// The up-down button beside a value edit; the edit reads its step.
template <class T>
class CTRL_SPIN_CLASS : public CTRL_CLASS {
 public:
  T* m_lpValue = nullptr;
  HWND m_hBuddy = nullptr;
  T m_Step{}, m_Min{}, m_Max{};

  CTRL_SPIN_CLASS() { m_nCtrlKind = kCtrlSpin; }
  void Attach(DLG_CLASS* owner, const CTRL_SPIN_PARAM<T>& param) {
    CTRL_CLASS::Attach(owner, param.m_nId);
    m_lpValue = param.m_lpValue;
    m_hBuddy = param.m_hBuddy;
    m_Step = param.m_Step;
    m_Min = param.m_Min;
    m_Max = param.m_Max;
    SendRange();
  }
  void SetRange(T min, T max) {
    m_Min = min;
    m_Max = max;
    SendRange();
  }

 private:
  void SendRange() {
    SendMessageA(m_hWnd, UDM_SETRANGE32, static_cast<WPARAM>(static_cast<int>(m_Min)),
                 static_cast<LPARAM>(static_cast<int>(m_Max)));
  }
};

template <class T>
struct CTRL_EDITVAL_PARAM {
  WORD m_nId;
  T* m_lpValue;
  T m_Min, m_Max;
  WORD m_nSpinId;  // 0: no spin
  T m_Step;
  void Set(unsigned id, T* value, T min, T max, unsigned spinId, T step) {
    m_nId = static_cast<WORD>(id & 0xFFFF);
    m_lpValue = value;
    m_Min = min;
    m_Max = max;
    m_nSpinId = static_cast<WORD>(spinId & 0xFFFF);
    m_Step = step;
  }
};

// What the value edit's window procedure needs of every value type.
class CTRL_EDITVAL_BASE : public CTRL_EDIT_CLASS {
 public:
  // The lead byte of a double-byte character whose trail byte is awaited.
  int m_nPendingLead = 0;

 protected:
  // Replaces the item's procedure (once per item window; put back when the
  // window goes, so that a dialog opened again filters again).
  void Subclass();
};

// The replacement procedure of a value edit's item.  It passes only the
// characters a number is typed with, and turns the full-width digits, minus
// and full stop that the input method commits into their single-byte forms.
LRESULT EditValWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

template <class T>
class CTRL_EDITVAL_CLASS : public CTRL_EDITVAL_BASE {
 public:
  T* m_lpValue = nullptr;
  CTRL_SPIN_CLASS<T> m_Spin;
  T m_Min{}, m_Max{};
  T m_Step{};
  int m_nValueType = GetValueType<T>();
  int m_bFloat = std::is_floating_point_v<T> ? 1 : 0;
  int m_nDecimals = 0;
  int m_bEmpty = 0;
  cString m_strTyped;

  CTRL_EDITVAL_CLASS() { m_nCtrlKind = kCtrlEditVal; }

  void Attach(DLG_CLASS* owner, const CTRL_EDITVAL_PARAM<T>& param) {
    CTRL_CLASS::Attach(owner, param.m_nId);
    RemoveStyle(ES_NUMBER);
    m_lpValue = param.m_lpValue;
    m_Min = param.m_Min;
    m_Max = param.m_Max;
    m_Step = param.m_Step;
    m_nDecimals = CountDecimals(m_Step);
    if (param.m_nSpinId != 0) {
      CTRL_SPIN_PARAM<T> spin;
      spin.Set(param.m_nSpinId, m_hWnd, m_lpValue, m_Step, m_Min, m_Max);
      m_Spin.Attach(owner, spin);
      m_Spin.RemoveStyle(UDS_SETBUDDYINT);
    }
    m_nValueType = GetValueType<T>();
    m_bFloat = m_nValueType == 6 || m_nValueType == 7 ? 1 : 0;
    Subclass();
    if (m_lpValue) SetValue(*m_lpValue);
  }

  void Enable(int flag) override {
    EnableWindow(m_hWnd, flag);
    if (m_Spin.m_hWnd) m_Spin.Enable(flag);
  }
  void DataToCtrl() override {
    if (m_lpValue) SetValue(*m_lpValue);
  }
  void CtrlToData() override {
    if (!m_lpValue || OwnerUpdating()) return;
    *m_lpValue = GetValue();
    ClampValue(m_lpValue, m_Min, m_Max);
  }

  void OnChange() override {
    if (m_bBusy) return;
    m_bBusy = 1;
    DWORD start = 0, end = 0;
    SendMessageA(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const T value = GetValue();
    if (!m_bEmpty) ShowValue(value, 0);
    SendMessageA(m_hWnd, EM_SETSEL, start, static_cast<LPARAM>(end));
    m_bBusy = 0;
  }

  void OnKillFocus() override {
    if (m_bBusy) return;
    m_bBusy = 1;
    T value = GetValue();
    if (m_bEmpty) {
      m_bEmpty = 0;
      m_strTyped = "";
      value = EmptyValue();
    }
    SetValue(value);
    m_bBusy = 0;
  }

  int OnNotify(WPARAM wParam, LPARAM lParam) override {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (!header || !m_Spin.m_hWnd || static_cast<WORD>(wParam & 0xFFFF) != m_Spin.m_nCtrlId ||
        header->code != UDN_DELTAPOS)
      return 0;
    const auto* updown = reinterpret_cast<const NMUPDOWN*>(lParam);
    const T value = AddSteps(GetValue(), m_Spin.m_Step, updown->iDelta);
    m_bEmpty = 0;
    m_strTyped = "";
    SetValue(value);
    return 1;
  }

  // Shows a value set from outside.
  void SetValue(T value) {
    m_bEmpty = 0;
    m_strTyped = "";
    ShowValue(value, 1);
  }

  // Reads the text, filters it and converts it (clamped to the type's
  // limits, not to the range).
  T GetValue() {
    char text[1024] = {0};
    GetWindowTextA(m_hWnd, text, sizeof text);
    if (!text[0]) {
      m_strTyped = "";
      m_bEmpty = 1;
      return EmptyValue();
    }
    FilterNumberText(text);
    T result{};
    if constexpr (std::is_floating_point_v<T>) {
      const double typed = std::atof(text);
      char rounded[512];
      std::snprintf(rounded, sizeof rounded, "%.*lf", m_nDecimals, typed);
      result = static_cast<T>(std::atof(rounded));
      m_strTyped = text;
    } else {
      long long n = std::strtoll(text, nullptr, 10);
      m_strTyped = "";
      if (std::strcmp(text, "-") == 0) {
        m_strTyped = "-";
      } else if (text[0] == '-' && std::strtoll(text + 1, nullptr, 10) == n) {
        FormatToString(m_strTyped, "-%lld", n);
      }
      const long long low = static_cast<long long>(ValueTypeMin<T>(m_nValueType));
      const long long high = static_cast<long long>(ValueTypeMax<T>(m_nValueType));
      if (n < low || n > high) {
        n = n < low ? low : high;
        m_strTyped = "";
      }
      result = static_cast<T>(n);
    }
    if (!text[0]) {
      m_bEmpty = 1;
      return EmptyValue();
    }
    m_bEmpty = 0;
    return result;
  }

  // Writes a value (clamped to the range) into the edit; while the user
  // types, what was typed stays where it reads as the same number.
  void ShowValue(T value, int force) {
    const T before = value;
    ClampValue(&value, m_Min, m_Max);
    const bool clamped = !(before == value);
    if (m_bEmpty) return;
    if constexpr (std::is_floating_point_v<T>) {
      if (force || clamped) {
        char text[512];
        std::snprintf(text, sizeof text, "%.*lf", m_nDecimals, static_cast<double>(value));
        SetWindowTextA(m_hWnd, text);
      } else if (!m_strTyped.IsEmpty()) {
        SetWindowTextA(m_hWnd, m_strTyped.GetStr());
      }
    } else {
      if (!m_strTyped.IsEmpty()) {
        SetWindowTextA(m_hWnd, m_strTyped.GetStr());
      } else {
        char text[32];
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
        SetWindowTextA(m_hWnd, text);
      }
    }
  }

  void SetRange(T min, T max) {
    m_Min = min;
    m_Max = max;
    if (m_Spin.m_hWnd) m_Spin.SetRange(min, max);
  }

 private:
  T EmptyValue() const { return m_Min > T{} ? m_Min : T{}; }

  // value + step x delta, kept within the type so that a click beyond the
  // type's end never wraps around to the other end.
  static T AddSteps(T value, T step, int delta) {
    if constexpr (std::is_floating_point_v<T>) {
      return static_cast<T>(value + step * delta);
    } else {
      long long sum = static_cast<long long>(value) + static_cast<long long>(step) * delta;
      const long long low = static_cast<long long>(std::numeric_limits<T>::lowest());
      const long long high = static_cast<long long>(std::numeric_limits<T>::max());
      if (sum < low) sum = low;
      if (sum > high) sum = high;
      return static_cast<T>(sum);
    }
  }

  // Keeps digits, '.' and a leading '-'; drops double-byte characters and
  // everything else.
  static void FilterNumberText(char* text) {
    size_t out = 0;
    for (size_t i = 0; text[i];) {
      const auto c = static_cast<unsigned char>(text[i]);
      if (IsDBCSLeadByte(c) && text[i + 1]) {
        i += 2;
        continue;
      }
      if ((c == '-' && out == 0) || c == '.' || (c >= '0' && c <= '9')) text[out++] = static_cast<char>(c);
      ++i;
    }
    text[out] = '\0';
  }
};
