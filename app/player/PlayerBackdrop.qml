import QtQuick
import QtQuick.Shapes
import Skyvane

// The player's dark backdrop: a diagonal gradient with two soft glows in opposite corners.
Shape {
    id: backdrop

    // Three full-page gradients are costly to fill at every frame the page draws (the loading
    // ring's): drawn once into a texture, again only when the page's size changes.
    layer.enabled: true

    readonly property real glowRadius: Math.max(width, height) * 0.55

    ShapePath {
        strokeWidth: -1
        fillGradient: LinearGradient {
            x1: 0
            y1: 0
            x2: backdrop.width
            y2: backdrop.height
            GradientStop {
                position: 0
                color: Tokens.playerBackdropTop
            }
            GradientStop {
                position: 1
                color: Tokens.playerBackdropBottom
            }
        }
        startX: 0
        startY: 0
        PathLine { x: backdrop.width; y: 0 }
        PathLine { x: backdrop.width; y: backdrop.height }
        PathLine { x: 0; y: backdrop.height }
        PathLine { x: 0; y: 0 }
    }

    ShapePath {
        strokeWidth: -1
        fillGradient: RadialGradient {
            centerX: 0
            centerY: 0
            centerRadius: backdrop.glowRadius
            focalX: 0
            focalY: 0
            GradientStop {
                position: 0
                color: Tokens.playerGlowViolet
            }
            GradientStop {
                position: 1
                color: Tokens.playerGlowVioletEnd
            }
        }
        startX: 0
        startY: 0
        PathLine { x: backdrop.width; y: 0 }
        PathLine { x: backdrop.width; y: backdrop.height }
        PathLine { x: 0; y: backdrop.height }
        PathLine { x: 0; y: 0 }
    }

    ShapePath {
        strokeWidth: -1
        fillGradient: RadialGradient {
            centerX: backdrop.width
            centerY: backdrop.height
            centerRadius: backdrop.glowRadius
            focalX: backdrop.width
            focalY: backdrop.height
            GradientStop {
                position: 0
                color: Tokens.playerGlowCyan
            }
            GradientStop {
                position: 1
                color: Tokens.playerGlowCyanEnd
            }
        }
        startX: 0
        startY: 0
        PathLine { x: backdrop.width; y: 0 }
        PathLine { x: backdrop.width; y: backdrop.height }
        PathLine { x: 0; y: backdrop.height }
        PathLine { x: 0; y: 0 }
    }
}
