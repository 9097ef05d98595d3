// write-peer.cs - has the peer (Mono's BinaryFormatter) write save graphs beyond the reference
// files, for the test that reads each one and expects the writer to give the same bytes back.
//   mcs -out:write-peer.exe write-peer.cs && mono write-peer.exe OUTDIR
// Component type names are literals (interned, so the peer writes each once); entity ids and
// item names are built at run time, as the game builds them.
using System; using System.Collections.Generic; using System.IO; using System.Runtime.Serialization.Formatters.Binary;
static class WritePeer {
  const string StoreUI = "Vintrel.Gameplay.Store.StoreUI";
  static void Write(string name, object root){ using(var fs=new FileStream(name, FileMode.Create)) new BinaryFormatter().Serialize(fs, root); }
  static void Main(string[] args){
    if (args.Length > 0) { Directory.CreateDirectory(args[0]); Directory.SetCurrentDirectory(args[0]); }
    var many = new Dictionary<string, object>();
    for (int i=0;i<200;i++){ var names=new List<string>(); for(int k=0;k<i%7;k++) names.Add("Item"+k.ToString());
      var e=new Dictionary<string, object>(); e.Add(StoreUI, names); e.Add("Vintrel.Test.Counter", i); many.Add("entity-"+i.ToString(), e);}
    Write("many.sav", many);
    var ee = new Dictionary<string, object>(); ee.Add("lonely", new Dictionary<string, object>()); ee.Add("other", new Dictionary<string, object>());
    Write("emptyEntity.sav", ee);
    var misc = new Dictionary<string, object>();
    misc.Add("Byte",(byte)200); misc.Add("SByte",(sbyte)-100); misc.Add("Char",'\u00e9'); misc.Add("Int16",(short)-32768);
    misc.Add("Int32",-7); misc.Add("Int64",-9000000000000000000L); misc.Add("UInt16",(ushort)65535); misc.Add("UInt32",4000000000u);
    misc.Add("UInt64",18000000000000000000ul); misc.Add("Single",0.1f); misc.Add("SingleThird",1.0f/3.0f); misc.Add("Double",1.0/3.0);
    misc.Add("DoubleBig",1e20); misc.Add("DoubleTiny",5e-324); misc.Add("DoubleSmall",2.5e-7); misc.Add("NaN",-double.NaN);
    misc.Add("Infinity",double.NegativeInfinity); misc.Add("Decimal",-12.50m); misc.Add("DateTime",new DateTime(630822816000000000));
    misc.Add("TimeSpan",new TimeSpan(36000000000)); misc.Add("Bool",false); misc.Add("Null",null); misc.Add("String","text with \"quotes\" and \t tab");
    misc.Add("Names", new List<string>{"a","b"}); var nested=new Dictionary<string, object>(); nested.Add("deeper",1); misc.Add("Nested",nested);
    var root=new Dictionary<string, object>(); root.Add("g2-misc", misc); Write("misc.sav", root);
    var lists = new Dictionary<string, object>(); for (int i=0;i<3;i++){ var e=new Dictionary<string,object>(); e.Add(StoreUI, new List<string>()); lists.Add("e"+i.ToString(), e);} 
    var big = new List<string>(); for(int i=0;i<300;i++) big.Add("n"+i.ToString()); var eb=new Dictionary<string,object>(); eb.Add(StoreUI,big); lists.Add("big", eb);
    Write("lists.sav", lists);
    // three empty entities in a row, then a full one: consecutive lookups of the comparer
    var empties = new Dictionary<string, object>();
    for (int i=0;i<3;i++) empties.Add("empty"+i.ToString(), new Dictionary<string, object>());
    var full = new Dictionary<string, object>(); full.Add(StoreUI, new List<string>{"RedHat"}); empties.Add("full", full);
    Write("empties.sav", empties);
    // an entity whose last value is a primitive, then one whose first key is the same literal
    var chain = new Dictionary<string, object>();
    var a = new Dictionary<string, object>(); a.Add(StoreUI, new List<string>{"x"}); a.Add("Vintrel.Test.Counter", 1); chain.Add("a", a);
    var b = new Dictionary<string, object>(); b.Add("Vintrel.Test.Counter", 2); b.Add(StoreUI, new List<string>()); chain.Add("b", b);
    var c = new Dictionary<string, object>(); c.Add(StoreUI, new List<string>()); chain.Add("c", c);
    Write("chain.sav", chain);
  }
}
