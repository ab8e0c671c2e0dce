#include "core/common/text_pool.h"

std::vector<std::string_view> TextPool::Views() const {
    std::vector<std::string_view> views;
    views.reserve(size());
    for (std::size_t i = 0; i < size(); ++i) views.push_back((*this)[i]);
    return views;
}
