package main

func main() {
	panic("x") // NOSONAR: the process must stop
}
