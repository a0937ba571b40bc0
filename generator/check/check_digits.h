// The check digits the court validates on personal numbers.
#pragma once

#include <string_view>

namespace gen::check {

// A CPF: eleven digits, not all the same, whose last two are the check digits of the
// first nine (weights 10..2, then 11..2; remainder below 2 gives 0, else 11 - r).
bool validCpf(std::string_view cpf);

// A PIS/PASEP number: eleven digits whose last is the check digit of the first ten
// (weights 3,2,9,8,7,6,5,4,3,2; remainder below 2 gives 0, else 11 - r).
bool validPisPasep(std::string_view pis);

}  // namespace gen::check
