// Times the peer's BinaryFormatter on one save file: deserialising it, and serialising the
// graph it read. Prints "read_us <mean>" and "write_us <mean>" (microseconds per operation).
//   mcs -out:bench-nrbf-peer.exe bench-nrbf-peer.cs && mono bench-nrbf-peer.exe FILE [SECONDS]
using System;
using System.Diagnostics;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;

static class BenchPeer
{
    static double Time(Action op, double seconds)
    {
        for (int i = 0; i < 5; i++) op();  // warm up the JIT
        var watch = Stopwatch.StartNew();
        long runs = 0;
        while (watch.Elapsed.TotalSeconds < seconds) { op(); runs++; }
        return watch.Elapsed.TotalMilliseconds * 1000.0 / runs;
    }

    static int Main(string[] args)
    {
        if (args.Length < 1) { Console.Error.WriteLine("usage: bench-nrbf-peer.exe FILE [SECONDS]"); return 2; }
        byte[] bytes = File.ReadAllBytes(args[0]);
        double seconds = args.Length > 1 ? double.Parse(args[1]) : 2.0;
        object root = new BinaryFormatter().Deserialize(new MemoryStream(bytes));
        double read = Time(() => new BinaryFormatter().Deserialize(new MemoryStream(bytes)), seconds);
        double write = Time(() => new BinaryFormatter().Serialize(new MemoryStream(bytes.Length), root), seconds);
        Console.WriteLine("read_us {0:F1}", read);
        Console.WriteLine("write_us {0:F1}", write);
        return 0;
    }
}
