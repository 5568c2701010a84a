// The shredding formula language.
#include "fuzz_support.h"
#include "stats/shred_expr.h"
#include "stats/shred_formula.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zentrix;
    fuzz::TPicker pick(fuzz::Bytes(data, size));
    // Fixed values per position: at i = 2, n is 5, p is 18 and t is 5.
    TComb n{}, p{}, t{};
    for (size_t i = 0; i < n.size(); ++i) {
        n[i] = static_cast<uint8_t>(1 + i * 2);
        p[i] = static_cast<uint8_t>(20 - i);
        t[i] = static_cast<uint8_t>(3 + i);
    }
    // The first n value becomes 0 to 20, so it can fall outside the others' pattern.
    n[0] = static_cast<uint8_t>(pick.Byte() % 21);
    // The digit count is 1 to 5.
    const int digits = 1 + pick.Byte() % 5;
    const std::string_view text = pick.Rest();
    const TShredFormula formula(text);
    const TExprResult fast = formula.Evaluate(n, p, t);
    // The prepared formula gives what its substituted text gives.
    if (text.size() <= kFormulaMaxLength) {
        const TExprResult slow = EvaluateExpression(SubstituteVariables(text, n, p, t));
        if (ShredValue(fast, digits) != ShredValue(slow, digits)) std::abort();
    }
    (void)ExprErrorText(fast.error);
    // A formula the door takes never fails for a reason of its text.
    const TFormulaSyntax syntax = CheckFormulaSyntax(text);
    // These four errors come from the formula's text itself.
    const bool textError = fast.error == TExprError::Syntax || fast.error == TExprError::Bracket ||
                           fast.error == TExprError::TooDeep || fast.error == TExprError::TooLong;
    // Aborts only when the syntax check passed, evaluation still reports a text error and the
    // formula does not report ByText().
    if (syntax.error == TExprError::None && textError && !formula.ByText()) std::abort();
    return 0;
}
