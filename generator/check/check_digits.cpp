/*
 * Validates CPF and PIS/PASEP numbers by their mod-11 check digits. Both share the eleven-digit
 * test and the weighted-sum calculation of a digit.
 */
#include "check/check_digits.h"

namespace gen::check {

namespace {

bool elevenDigits(std::string_view s) {
  if (s.size() != 11) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

int digitFor(std::string_view digits, const int* weights, int count) {
  int sum = 0;
  for (int i = 0; i < count; ++i) sum += (digits[i] - '0') * weights[i];
  const int r = sum % 11;
  // A remainder of 0 or 1 gives the digit 0. For example, a weighted sum of 295 leaves 9 and gives
  // the digit 2.
  return r < 2 ? 0 : 11 - r;
}

}  // namespace

bool validCpf(std::string_view cpf) {
  if (!elevenDigits(cpf)) return false;
  // A CPF made of one repeated digit passes the arithmetic but is refused. The PIS/PASEP check has
  // no such rule, so "00000000000" is a valid PIS/PASEP number.
  if (cpf.find_first_not_of(cpf[0]) == std::string_view::npos) return false;
  static const int first[] = {10, 9, 8, 7, 6, 5, 4, 3, 2};
  static const int second[] = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
  return digitFor(cpf, first, 9) == cpf[9] - '0' && digitFor(cpf, second, 10) == cpf[10] - '0';
}

bool validPisPasep(std::string_view pis) {
  if (!elevenDigits(pis)) return false;
  static const int weights[] = {3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
  return digitFor(pis, weights, 10) == pis[10] - '0';
}

}  // namespace gen::check
