/*
 * Builds and checks the data of the shredding formulas window. OpenShredDialog copies the three
 * formulas from the settings and runs each digit count through SetDigits, so values outside the
 * allowed range are clamped. CheckShredDialog checks the rows in order, first for control
 * characters and then with CheckShredFormula, and returns the first row that fails with its
 * message.
 */
#include "stats/shred_dialog.h"

#include <algorithm>

#include "core/config_rules.h"
#include "stats/shred_formula.h"
#include "util/errors.h"
#include "util/format.h"
#include "util/strings.h"

namespace zentrix {

std::string ShredRowLabel(int row) {
    return "Формула " + std::to_string(row + 1) + ":";
}

// at() throws for a row outside 0..kShredFormulaCount-1; the value is clamped before narrowing, so
// a large or negative int cannot wrap in the uint8_t.
void TShredDialogModel::SetDigits(int row, int value) {
    digits.at(static_cast<size_t>(row)) =
        static_cast<uint8_t>(std::clamp(value, kFormulaDigitsMin, kFormulaDigitsMax));
}

TShredDialogModel OpenShredDialog(const TConfigSettings& settings) {
    TShredDialogModel model;
    model.formulas = settings.formulas;
    for (int i = 0; i < kShredFormulaCount; ++i) model.SetDigits(i, settings.formulaDigits[i]);
    return model;
}

void CheckShredFormula(int row, std::string_view formula) {
    const TFormulaSyntax syntax = CheckFormulaSyntax(formula);
    if (syntax.error == TExprError::None) return;
    std::string where;
    // A position past the text's length in code points points at the end. A positive one quotes up
    // to 20 code points starting there: for "n1+*2" at position 4, the three-code-point prefix is
    // skipped and "*2" is shown. Position 0 gets a fixed note instead.
    if (syntax.position > Utf8Length(formula))
        where = Format(" в позиции %d (в конце формулы)", {static_cast<int64_t>(syntax.position)});
    else if (syntax.position > 0)
        where =
            Format(" в позиции %d (\"%s\")",
                   {static_cast<int64_t>(syntax.position),
                    Utf8Left(formula.substr(Utf8Left(formula, syntax.position - 1).size()), 20)});
    else
        where = " (с числами тиража вместо переменных)";
    throw EConvertError(
        Format("Формула %d \"%s\" не разбирается: %s%s. С такой формулой метод "
               "шинковки давал бы 0 для каждого тиража.",
               {row + 1, std::string(formula), ExprErrorText(syntax.error), where}));
}

// Both checks raise EConvertError, which is caught here so that the row can be focused; any other
// exception type passes through to the caller.
std::optional<TShredDialogError> CheckShredDialog(const TShredDialogModel& model) {
    for (int i = 0; i < kShredFormulaCount; ++i) {
        try {
            RequireNoControlChars(Format("Формула %d", {i + 1}), model.formulas[i]);
            CheckShredFormula(i, model.formulas[i]);
        } catch (const EConvertError& e) {
            return TShredDialogError{i, e.what()};
        }
    }
    return std::nullopt;
}

}  // namespace zentrix
