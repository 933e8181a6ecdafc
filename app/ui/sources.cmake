skyvane_screen_sources(
    AssetImageProvider.cpp AssetImageProvider.h
    BlurredImageProvider.cpp BlurredImageProvider.h
    BusyArc.cpp BusyArc.h
    CreditLink.cpp CreditLink.h
    GlassPanel.cpp GlassPanel.h
    ImageBlur.cpp ImageBlur.h
    LiveBlur.cpp LiveBlur.h
    MessageBar.cpp MessageBar.h
    NetworkImageProvider.cpp NetworkImageProvider.h
    RowListModel.cpp RowListModel.h
    RoundedImageProvider.cpp RoundedImageProvider.h
    ThemeService.cpp ThemeService.h
    WindowFrame.cpp WindowFrame.h
)
