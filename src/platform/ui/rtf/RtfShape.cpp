#include "platform/ui/rtf/RtfShape.h"

namespace {

// The depth of the shape's own words: its group and the \*\shpinst in it
// (those of a shape inside a group of shapes are deeper).
constexpr int kOwnWordsDepth = 1;
// The longest property name kept: the names read are short.
constexpr std::size_t kMostName = 64;

}  // namespace

void TRtfShape::Close()
{
    if (depth_ == nameDepth_)
        nameDepth_ = -1;
    if (depth_ == valueDepth_) {
        valueDepth_ = -1;
        valueOf_.clear();
    }
    if (reading_ && depth_ == reading_->depth)
        reading_.reset();
    if (depth_ > 0)
        --depth_;
}

TRtfPicture* TRtfShape::Reading()
{
    if (!reading_ || depth_ != reading_->depth)
        return nullptr;
    return reading_->fill ? &*fill_ : &*pib_;
}

void TRtfShape::Word(std::string_view word, bool hasParam, int param)
{
    if (TRtfPicture* picture = Reading()) {
        picture->Word(word, hasParam, param);
        return;
    }
    if (word == "sn") {
        nameDepth_ = depth_;
        name_.clear();
    } else if (word == "sv") {
        valueDepth_ = depth_;
        valueOf_ = name_;
    } else if (word == "pict") {
        StartPicture();
    } else if (hasParam && depth_ <= kOwnWordsDepth) {
        SetNamedNumber(word, param,
                       {{"shpleft", &left_},
                        {"shpright", &right_},
                        {"shptop", &top_},
                        {"shpbottom", &bottom_}});
    }
}

// A \pict in the value of the property `pib` or `fillBlip` is that
// property's picture, the first of each.
void TRtfShape::StartPicture()
{
    if (reading_ || valueDepth_ < 0 || depth_ <= valueDepth_)
        return;
    std::optional<TRtfPicture>* picture = valueOf_ == "pib"        ? &pib_
                                          : valueOf_ == "fillBlip" ? &fill_
                                                                   : nullptr;
    if (!picture || picture->has_value())
        return;
    picture->emplace();
    reading_ = TReading{picture == &fill_, depth_};
}

void TRtfShape::Text(std::string_view text)
{
    if (TRtfPicture* picture = Reading()) {
        picture->Hex(text);
        return;
    }
    if (depth_ == nameDepth_)
        for (char c : text)
            if (c != ' ' && static_cast<unsigned char>(c) >= 0x20 && name_.size() < kMostName)
                name_ += c;
}

void TRtfShape::Binary(std::string_view bytes)
{
    if (TRtfPicture* picture = Reading())
        picture->Binary(bytes);
}

const TRtfPicture* TRtfShape::Picture() const
{
    if (pib_ && pib_->HasData())
        return &*pib_;
    if (fill_ && fill_->HasData())
        return &*fill_;
    return nullptr;
}

TShownPicture TRtfShape::Shown(TPictureBudget* budget) const
{
    const TRtfPicture* picture = Picture();
    if (!picture)
        return {};
    const QSizeF frame(right_ - left_, bottom_ - top_);
    return picture->Shown(budget, frame.width() > 0 && frame.height() > 0 ? frame : QSizeF());
}
