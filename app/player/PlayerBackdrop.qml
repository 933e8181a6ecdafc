import QtQuick
import QtQuick.Shapes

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
                color: "#0D1222"
            }
            GradientStop {
                position: 1
                color: "#030407"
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
                color: "#664A2BD6"
            }
            GradientStop {
                position: 1
                color: "#004A2BD6"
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
                color: "#5500B8D4"
            }
            GradientStop {
                position: 1
                color: "#0000B8D4"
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
