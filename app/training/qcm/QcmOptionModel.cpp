/*
 * Serves the answer options of one question as rows of letter, text and tone, with the letter
 * worked out from the row number.
 */
#include "QcmOptionModel.h"

void QcmOptionModel::setOptions(const QStringList& options, const QStringList& tones)
{
    // With unchanged options only the tones are announced, so the view keeps its tiles instead of
    // building them anew after an answer.
    if (options == m_options) {
        m_tones = tones;
        if (!m_options.isEmpty())
            emit dataChanged(index(0), index(int(m_options.size()) - 1), {ToneRole});
        return;
    }
    beginResetModel();
    m_options = options;
    m_tones = tones;
    endResetModel();
}

int QcmOptionModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_options.size());
}

QVariant QcmOptionModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_options.size())
        return {};
    switch (role) {
    case LetterRole:
        return letter(index.row());
    case TextRole:
        return m_options.at(index.row());
    case ToneRole:
        // value() gives an empty text when there are fewer tones than options.
        return m_tones.value(index.row());
    default:
        return {};
    }
}

QHash<int, QByteArray> QcmOptionModel::roleNames() const
{
    return {{LetterRole, "letter"}, {TextRole, "text"}, {ToneRole, "tone"}};
}
