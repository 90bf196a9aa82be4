# What our frame benchmarks measure, in the peer engine: a frame with 10 000 plain nodes (the
# baseline), with 10 000 nodes each waiting on a timer (as a routine waits on game time), with
# 10 000 per-frame callbacks; and the memory of a node with a transform and a script (as an
# object with a transform and one component). PEER_MODE names the case; one line is printed:
#   MODE COUNT MICROSECONDS_A_FRAME   or   footprint BYTES_A_NODE
extends Node

const COUNT = 10000
const WARMUP = 120
const FRAMES = 600

var frame = 0
var start = 0
var mode = ""


class Waiter:
	extends Node

	func _ready():
		yield(get_tree().create_timer(1e9), "timeout")


class Ticker:
	extends Node
	var frames = 0

	func _process(_delta):
		frames += 1


class Component:
	extends Spatial
	var value = 0


func _ready():
	# The headless runtime sleeps between frames to save power: frames back to back instead, so
	# that a frame's time is its work.
	OS.low_processor_usage_mode = false
	mode = OS.get_environment("PEER_MODE")
	if mode == "footprint":
		var before = OS.get_static_memory_usage()
		for i in 1000:
			add_child(Component.new())
		print("footprint %.0f" % (float(OS.get_static_memory_usage() - before) / 1000.0))
		get_tree().quit()
		return
	for i in COUNT:
		var n
		if mode == "timers":
			n = Waiter.new()
		elif mode == "callbacks":
			n = Ticker.new()
		else:
			n = Node.new()
		add_child(n)


func _process(_delta):
	frame += 1
	if frame == WARMUP:
		start = OS.get_ticks_usec()
	elif frame == WARMUP + FRAMES:
		print("%s %d %.1f" % [mode, COUNT, float(OS.get_ticks_usec() - start) / FRAMES])
		get_tree().quit()
