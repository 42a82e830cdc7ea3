#include "station/orders/StudentOrderFiles.h"

#include <string_view>

bool isStudentOrderFileName(const CStr255_AC& name) {
    const std::string_view text = name.View();
    return text.ends_with(".i") || text.ends_with(".info");
}
