// The platform-free rules of declared option tables.
#include "framework/option_rules.h"

#include "framework/stored_number.h"

#include <string.h>

namespace {

constexpr int32_t highestColour = 0xFFFFFF;

bool IsBlank(char character) {
    return character == ' ' || character == '\t';
}

bool IsDigit(char character) {
    return character >= '0' && character <= '9';
}

// Registry value names are compared without regard to case, so two names that differ only by it are one value.
bool SameName(const char* first, const char* second) {
    for (;; ++first, ++second) {
        char a = *first >= 'a' && *first <= 'z' ? static_cast<char>(*first - 'a' + 'A') : *first;
        char b = *second >= 'a' && *second <= 'z' ? static_cast<char>(*second - 'a' + 'A') : *second;
        if (a != b)
            return false;
        if (a == '\0')
            return true;
    }
}

int32_t HeldToRange(int64_t value, int32_t minimum, int32_t maximum) {
    if (value < minimum)
        return minimum;
    if (value > maximum)
        return maximum;
    return static_cast<int32_t>(value);
}

const char* OptionFault(const ScrOption& option) {
    if (!option.name || !option.name[0])
        return "an option has no name";
    if (strlen(option.name) > longestOptionName)
        return "an option's name is longer than 255 characters";
    if (!option.label)
        return "an option has no label";
    switch (option.kind) {
        case SCR_OPTION_NUMBER:
            if (option.minimum > option.maximum)
                return "a number's minimum is above its maximum";
            if (option.defaultValue < option.minimum || option.defaultValue > option.maximum)
                return "a number's default is outside its range";
            return nullptr;
        case SCR_OPTION_FLAG:
            if (option.defaultValue != 0 && option.defaultValue != 1)
                return "a flag's default is neither 0 nor 1";
            return nullptr;
        case SCR_OPTION_CHOICE: {
            int choices = ChoiceCount(option.choices);
            if (choices == 0)
                return "a choice has no list of choices";
            if (choices > mostChoices)
                return "a choice has more than 64 choices";
            if (option.defaultValue < 0 || option.defaultValue >= choices)
                return "a choice's default is not one of its choices";
            return nullptr;
        }
        case SCR_OPTION_COLOUR:
            if (option.defaultValue < 0 || option.defaultValue > highestColour)
                return "a colour's default is above 0xFFFFFF";
            return nullptr;
        default:
            return "an option's kind is none of SCR_OPTION_NUMBER, _FLAG, _CHOICE and _COLOUR";
    }
}

}  // namespace

const char* OptionTableFault(const char* registryKey, const char* pageTitle, const ScrOption* options, int count,
                             int flags) {
    if (!registryKey || !registryKey[0] || registryKey[0] == '\\')
        return "the registry key is empty or starts with a backslash";
    if (!pageTitle)
        return "the page has no title";
    if (!options || count < 1)
        return "the table has no options";
    if (flags & ~SCR_OPTIONS_PREVIEW)
        return "the flags hold a bit that is not SCR_OPTIONS_PREVIEW";
    const int most = (flags & SCR_OPTIONS_PREVIEW) ? SCR_MAX_OPTIONS_WITH_PREVIEW : SCR_MAX_OPTIONS;
    if (count > most)
        return "the table has more options than the page holds";
    for (int index = 0; index < count; ++index) {
        if (const char* fault = OptionFault(options[index]))
            return fault;
        for (int earlier = 0; earlier < index; ++earlier) {
            if (SameName(options[earlier].name, options[index].name))
                return "two options have the same name";
        }
    }
    return nullptr;
}

int ChoiceCount(const char* choices) {
    if (!choices)
        return 0;
    int count = 0;
    while (*choices && count <= mostChoices) {
        choices += strlen(choices) + 1;
        ++count;
    }
    return count;
}

const char* ChoiceText(const char* choices, int index) {
    if (!choices || index < 0)
        return nullptr;
    for (; *choices; choices += strlen(choices) + 1) {
        if (index-- == 0)
            return choices;
    }
    return nullptr;
}

bool StoredOptionBits(StoredForm form, const unsigned char* data, size_t size, uint32_t* bits) {
    switch (form) {
        case StoredForm::text:
            return ReadDecimalText(reinterpret_cast<const char*>(data), size, bits);
        case StoredForm::data: {
            if (size > sizeof(uint32_t))
                return false;
            uint32_t value = 0;
            for (size_t byte = 0; byte < size; ++byte) value |= static_cast<uint32_t>(data[byte]) << (8 * byte);
            *bits = value;
            return true;
        }
        default:
            return false;
    }
}

int32_t OptionValueFromStored(const ScrOption& option, bool present, uint32_t bits) {
    if (!present)
        return option.defaultValue;
    int32_t stored = static_cast<int32_t>(bits);
    switch (option.kind) {
        case SCR_OPTION_NUMBER:
            return HeldToRange(stored, option.minimum, option.maximum);
        case SCR_OPTION_FLAG:
            return stored != 0 ? 1 : 0;
        default: {
            int32_t given = stored;
            return OptionValueToStore(option, given, &stored) ? stored : option.defaultValue;
        }
    }
}

bool OptionValueToStore(const ScrOption& option, int32_t given, int32_t* stored) {
    switch (option.kind) {
        case SCR_OPTION_NUMBER:
            *stored = HeldToRange(given, option.minimum, option.maximum);
            return true;
        case SCR_OPTION_FLAG:
            *stored = given != 0 ? 1 : 0;
            return true;
        case SCR_OPTION_CHOICE:
            if (given < 0 || given >= ChoiceCount(option.choices))
                return false;
            *stored = given;
            return true;
        case SCR_OPTION_COLOUR:
            if (given < 0 || given > highestColour)
                return false;
            *stored = given;
            return true;
        default:
            return false;
    }
}

bool ReadTypedOptionNumber(const ScrOption& option, const char* text, int32_t* value) {
    if (!text)
        return false;
    while (IsBlank(*text)) ++text;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    // Past 32 bits the magnitude stops growing: the number is held to the range in any case.
    const int64_t ceiling = int64_t(1) << 32;
    int64_t magnitude = 0;
    const char* digits = text;
    while (IsDigit(*text)) {
        if (magnitude < ceiling)
            magnitude = magnitude * 10 + (*text - '0');
        ++text;
    }
    if (text == digits)
        return false;
    while (IsBlank(*text)) ++text;
    if (*text != '\0')
        return false;
    *value = HeldToRange(negative ? -magnitude : magnitude, option.minimum, option.maximum);
    return true;
}
